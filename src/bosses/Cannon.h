#pragma once
// The launcher's side of a boss's projectiles: a touch by one stuns the launcher (no firing
// for a while, and for one kind slow shots). Every hit starts its own timers and none is
// cancelled, so the earliest pending re-enable ends the stun.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "chain/PlayHooks.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"

namespace platform {
class Collider;
}

namespace bosses {

class Cannon : public platform::Component {
public:
    float iSpeed = 1;  // the launcher's shot speed factor when the level started
    float x = 0, y = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    // Seconds until the launcher may fire again (0 when it may), and until its shots are
    // back to full speed.
    float StunLeft() const;
    float SlowLeft() const;
    bool Stunned() const { return StunLeft() > 0; }
    // The words over the launcher while its opening freeze lasts; empty once it is over.
    std::string GetReadyText() const;

private:
    void Block(float seconds);
    void Slow(float seconds);
    void Release();

    void ShowStun(bool stunned);
    void ShowOpening();

    platform::Ref<platform::GameObject> frost_;  // the ice crust drawn over a stunned launcher
    // Says why the launcher wakes frozen: "Get ready!" and the seconds left of it.
    platform::Ref<platform::GameObject> getReady_;
    double openingEnd_ = 0;
    float bodyRestX_ = 0;  // where the launcher body sits when it is not shivering
    double now_ = 0;  // game seconds since this launcher woke
    // The pending timers' due times; a stun ends at the earliest pending re-enable.
    std::vector<double> reenable_, speedBack_;
};

// Scene data for a level whose launcher reacts to projectiles: puts a Cannon on the
// launcher's touch area when the level starts.
class CannonMount : public platform::Component {
public:
    void Start() override;
};

// The level-goal object: present and active, it ties the goal counter to the marbles.
class MucTieu : public platform::Component, public platform::Singleton<MucTieu>, public chain::GoalCounter {
public:
    using platform::Singleton<MucTieu>::instance;
    static inline std::optional<int> key;
    bool IsMucTieu = false;
    int Muctieu = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    bool GoalActive() const override;
    int GoalCount() const override { return Muctieu; }
    void TrackGoal(int remaining) override;
};

void RegisterCannonTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
