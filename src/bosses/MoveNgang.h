#pragma once
// The marble-seeking flier: heads for a chain marble picked when it starts, at 2 units a
// second, and is gone when a marble touches it or it leaves the middle of the board.
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Math.h"

namespace platform {
class Collider;
}

namespace bosses {

// The chain marbles' positions, interleaving the chains marble by marble (front first).
std::vector<platform::Vector3> ChainMarblePositions();
// Picks a target among them, favouring the fifth and sixth; none for an empty list.
std::optional<platform::Vector3> PickChainMarble(const std::vector<platform::Vector3>& positions);

class MoveNgang : public platform::Component, public platform::Singleton<MoveNgang> {
public:
    using platform::Singleton<MoveNgang>::instance;
    bool flag = false;
    float x = 0, y = 0;
    platform::Vector3 position;  // the target

    void Awake() override { SetInstance(); }
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace bosses
