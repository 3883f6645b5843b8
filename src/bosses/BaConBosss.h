#pragma once
// The relay of three bosses: when one dies it blows up, and the next comes 3 s later;
// the last one's death counts as one more completed path for the level driver.
#include <array>

#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace bosses {

class BaConBosss : public platform::Component, public platform::Singleton<BaConBosss> {
public:
    using platform::Singleton<BaConBosss>::instance;

    // boss2 and boss3 start inactive in the scene.
    platform::Ref<platform::GameObject> boss1, boss2, boss3;
    int soBoss = 3;  // relay bosses still alive

    // A relay boss died.
    void ChangeBoss();

    void Awake() override { SetInstance(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    // Blows up boss k (0-based) where it was last seen.
    void BlowUp(int k);
    platform::Ref<platform::GameObject>& Boss(int k);
    platform::Vector3 x_, y_, z_;  // start positions, for the log
    // A boss's body may be gone before its hand-over; the blast goes where it was.
    std::array<platform::Vector3, 3> lastSeen_{};
};

}  // namespace bosses
