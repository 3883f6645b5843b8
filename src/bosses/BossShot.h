#pragma once
// A plain boss projectile: flies in a straight line towards where the launcher stood when it
// was fired and goes once it leaves the board. It stands in for the real projectiles, which
// hit and stun the launcher; bosses only need a template to create.
#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace bosses {

class BossShot : public platform::Component {
public:
    float speed = 3;  // world units per second
    // Half extents of the board; past them the shot is gone.
    float edgeX = 3.6f, edgeY = 6.6f;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Vector3 direction_{0, -1, 0};
};

}  // namespace bosses
