#pragma once
// The autoplay bot: plays the play scene as a player would, through the same input a
// script feeds (taps on the board, the launcher and the buttons). Each step it reads the
// board and, when the launcher is ready, picks the shot that does most good; its skill
// (0 to 1) mixes in random shots and aim noise. It draws from its own random source,
// seeded from the run's seed, so the game's stream is the same as a replay of its input.
// See docs/autoplay.md.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/Script.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace app {

class Autoplay {
public:
    Autoplay(platform::Engine& engine, ScriptPlayer& input, double skill, uint64_t seed, bool quitWhenDone);

    // Decides before the step that reaches stepTime; what it does goes into `input` as
    // commands of that time, which the caller then applies like any script.
    void BeforeStep(double stepTime);

    // One candidate shot, for the decision and for tests.
    struct Shot {
        platform::Vector3 aim{};  // the world point touched
        double value = 0;         // what it is expected to do; higher is better
    };
    // The best shot for the marble now in slot `slot` (0 current, 1 next), noise left out.
    std::optional<Shot> BestShot(int slot);

    double skill() const { return skill_; }

private:
    void Tap(double time, platform::Vector3 world);
    // Taps the middle of an interface button when nothing covers it; false otherwise.
    bool TapButton(double time, const platform::GameObject& button);
    bool LauncherReady() const;
    bool HandleDialogs(double time);
    bool UseBoosters(double time, const std::optional<Shot>& best);
    double Danger() const;
    float Gaussian();

    platform::Engine& engine_;
    ScriptPlayer& input_;
    double skill_;
    bool quitWhenDone_;
    platform::RandomSource random_;
    double readySince_ = -1;
    double nextActionAt_ = 0;
    double dialogSince_ = -1;
    double lastBackwardAt_ = -100;
    double lastBombBoosterAt_ = -100;
    double lastHammerAt_ = -100;
    double lastRainAt_ = -100;
    double lastColourAt_ = -100;
    double lastMultiAt_ = -100;
    double stallSince_ = -1;  // since when no shot has been worth taking
    double quitAt_ = -1;
    bool swappedSinceShot_ = false;
    std::vector<Shot> candidates_;  // every shot the last BestShot weighed
    float reaction_ = 0.2f;
};

}  // namespace app
