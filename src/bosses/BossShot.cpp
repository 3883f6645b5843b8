/*
 * Aims a projectile once, at its start, then moves it in that fixed direction until it passes the
 * board's half extents and is destroyed.
 */
#include "bosses/BossShot.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "shooting/UIEvent.h"

namespace bosses {

using platform::Vector3;

void BossShot::Start() {
    if (auto* target = shooting::UIEvent::instance) {
        Vector3 d = target->transform().position() - transform().position();
        d.z = 0;
        // Within 0.001 units of the launcher there is no usable direction, so the default,
        // straight down, stays.
        if (d.SqrMagnitude() > 1e-6f) direction_ = d.Normalized();
    }
}

void BossShot::Update() {
    transform().Translate(direction_ * (speed * platform::Time::deltaTime()));
    Vector3 p = transform().position();
    if (std::fabs(p.x) > edgeX || std::fabs(p.y) > edgeY) engine().Destroy(&gameObject());
}

void BossShot::DumpState(nlohmann::json& out) const {
    out["speed"] = speed;
    out["direction"] = {direction_.x, direction_.y};
}

}  // namespace bosses
