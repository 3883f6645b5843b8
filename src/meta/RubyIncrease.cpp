/*
 * Pays out a ruby chest once, when a collider tagged Sphere enters it. OnTriggerEnter draws the
 * amount, credits it through CurrencyController, plays the matching animation, spawns the burst
 * copies and schedules the object's removal. paid_ belongs to the one chest, while the static flag
 * outlives it.
 */
#include "meta/RubyIncrease.h"

#include <string>

#include <nlohmann/json.hpp>

#include "meta/CurrencyBallance.h"
#include "meta/CurrencyController.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/ProcessState.h"

namespace meta {

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(RubyIncrease::flag);

void RubyIncrease::Awake() {
    SetInstance();
    if (!skeletoAnimation)
        if (auto* s = GetComponent<platform::SkeletonAnimation>()) skeletoAnimation = s->Self<platform::SkeletonAnimation>();
}

void RubyIncrease::OnDestroy() {
    ClearInstance();
}

void RubyIncrease::Start() {
    if (auto* s = skeletoAnimation.get()) s->SetAnimation(0, "idle", true);
}

void RubyIncrease::OnTriggerEnter(platform::Collider& other) {
    // One payout per chest: a second marble inside the 0.2 s before it goes pays nothing.
    if (other.CompareTag("Sphere") && !paid_) {
        paid_ = true;
        flag = !flag;
        // The bound passed is 5, so that draws run from 1 to 4.
        x = engine().random().Range(MIN_PAYOUT, MAX_PAYOUT + 1);
        CurrencyController::CreditBalance(x);
        if (auto* s = skeletoAnimation.get()) s->SetAnimation(0, "bomb" + std::to_string(x), false);
        // A draw of 3 with two templates spawns entries 0, 1, 0; an empty list ends the loop
        // before the modulo could divide by zero.
        for (int k = 0; k < x && !burst.empty(); ++k)
            engine().Instantiate(burst[static_cast<size_t>(k) % burst.size()], transform().position() - platform::Vector3{0, 0, 0.1f});
        engine().Destroy(&gameObject(), REMOVE_DELAY);
    }
    if (CurrencyBallance::instance) CurrencyBallance::instance->UpdateBalance();
}

void RubyIncrease::DumpState(nlohmann::json& out) const {
    out["x"] = x;
    out["paid"] = paid_;
    out["flag"] = flag;
}

}  // namespace meta
