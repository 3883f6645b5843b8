#pragma once
// What the chain tells the play layer above it. The level driver, the score and the launcher
// implement these, and shooting installs the contact rules, so chain/ names nothing above it
// while the calls still go to the same singletons at the same moments.
#include <vector>

#include "core/LevelRecords.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"

namespace platform {
class Collider;
class Component;
}  // namespace platform

namespace chain {

class Sphere;
class SphereController;

// The play scene's level driver: falls, cleared paths, scores and compliments.
class LevelDriver : public platform::Singleton<LevelDriver> {
public:
    virtual void IncreaseFallingHole() = 0;
    virtual void OnCompletePath(int pathIndex) = 0;
    // t in play seconds (GameState::PlayNow).
    virtual void SetCompleteTime(float t) = 0;
    virtual void GiveCompliment(const std::vector<Sphere*>& explodedBalls) = 0;
    virtual void GiveCompliment(platform::Vector3 beginPosition, int bonusScore) = 0;
    virtual void ShowScoreText(platform::Vector3 at, int points) = 0;
    virtual void SpawnRandomItem(const std::vector<Sphere*>& explodedBalls) = 0;
    // Back to playing after the paid push back.
    virtual void ResumePlaying() = 0;
    // The live chain controllers, in creation order.
    virtual std::vector<SphereController*> Controllers() = 0;
    // Timers and sequences that must stop with the scene run on this component.
    virtual platform::Component& owner() = 0;

protected:
    ~LevelDriver() = default;
};

// The score counter of the play scene.
class ScoreKeeper : public platform::Singleton<ScoreKeeper> {
public:
    virtual void AddScore(int value) = 0;

protected:
    ~ScoreKeeper() = default;
};

// The launcher: it takes the level's settings and drops colours no chain holds any more.
class ShotLauncher : public platform::Singleton<ShotLauncher> {
public:
    virtual void SetUp(const core::Attacks& attacks) = 0;
    virtual void UpdateBalls() = 0;

protected:
    ~ShotLauncher() = default;
};

// The level-goal object, when the scene has one: the marbles keep the goal counter
// (Sphere::target) and its count equal, and the goal wins the level once it reaches 0.
class GoalCounter : public platform::Singleton<GoalCounter> {
public:
    // Present, set up and switched on by the level.
    virtual bool GoalActive() const = 0;
    virtual int GoalCount() const = 0;
    // Takes the marbles' counter; at 0 the level is won.
    virtual void TrackGoal(int remaining) = 0;

protected:
    ~GoalCounter() = default;
};

// What happens when a marble's collider meets another; shooting installs them with its types.
struct ContactRules {
    using Rule = void (*)(Sphere&, platform::Collider&);
    Rule enter = nullptr;
    Rule exit = nullptr;

    // None until shooting registers its types: marbles then meet nothing.
    static ContactRules installed;
};
inline ContactRules ContactRules::installed{};

}  // namespace chain
