#pragma once
// Small services for game code: the wall clock, action timers, rating, random choices,
// geometry and scene-visit counts.
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Random.h"

namespace platform {
class Content;
class GameObject;
}  // namespace platform

namespace meta {

class CUtils {
public:
    // The game's package identifier, from content/config/game.json.
    static std::string packageName;
    static void LoadConfig(const platform::Content& content);
    // Letters, digits and underscores in dot-separated parts, as store identifiers are.
    static bool IsValidPackageName(const std::string& name);
    static std::string StorePageAddress();

    static double GetCurrentTime();
    static void SetActionTime(const std::string& action);
    static double GetActionTime(const std::string& action);
    static double GetActionDeltaTime(const std::string& action);
    static bool IsActionAvailable(const std::string& action, int time, bool availableFirstTime);

    static void RateGame();
    static bool IsGameRated();
    static int IncreaseNumofEnterScene(const std::string& sceneName);

    template <class T>
    static const T& GetRandom(const std::vector<T>& arr) {
        return arr[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(arr.size())))];
    }
    static int ChooseRandomWithProbs(const std::vector<float>& probs);
    static platform::Vector3 GetMiddlePoint(platform::Vector3 begin, platform::Vector3 end, float delta);
    // Of the two middle points bent by delta to either side, the one nearer the board's
    // middle: flights curve inwards rather than off the board.
    static platform::Vector3 GetInwardMiddlePoint(platform::Vector3 begin, platform::Vector3 end, float delta);
    static bool IsPointerOverUIObject();
    template <class T>
    static void Swap(T& lhs, T& rhs) {
        std::swap(lhs, rhs);
    }
    static std::vector<platform::GameObject*> GetChildren(const platform::GameObject& parent);

    // With the fader: fade out, then load; without: load at the end of this frame.
    // A scene index the content does not have logs one line and changes nothing.
    static void LoadScene(int sceneIndex, bool useScreenFader);
    static void DoLoadScene(int sceneIndex);
    static void ReloadScene(bool useScreenFader);
};

}  // namespace meta
