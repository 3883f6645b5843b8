#pragma once
// The level driver, as small as the chain needs it today: it counts fallen balls and
// cleared paths and ends the level once. The level-driver work grows it into the whole
// driver (start of level, stars, second chance, loss by the hole).
#include "platform/GameObject.h"

namespace platform {
class ComponentRegistry;
}

namespace level {

class MainController : public platform::Component {
public:
    // The driver of the current play scene, or nullptr.
    static inline MainController* instance = nullptr;

    int numBallFallHoles = 0;
    int numCompletePaths = 0;
    bool isWin = false;

    // One more ball fell into the hole.
    void IncreaseFallingHole();
    // A path has spawned all its waves and lost its last ball; all paths clear wins.
    void OnCompletePath(int pathIndex);
    // Ends the level; runs once whoever asks first.
    void OnComplete();
    bool completed() const { return completed_; }

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    bool completed_ = false;
};

}  // namespace level
