/*
 * Runs a marble's countdown as a single coroutine launched from Start. Each pass checks first for
 * a destroyed marble, then for zero; otherwise it lowers the number, stores it in count, swaps the
 * picture and waits that many seconds of play, so the steps get shorter towards the end.
 */
#include "shooting/BombTime.h"

#include <nlohmann/json.hpp>

#include "chain/Sphere.h"
#include "core/GameState.h"
#include "level/MainController.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"

namespace shooting {

namespace {
// a is drawn from 6..8; the waits a-1, a-2, ..., 0 add up to 15, 21 or 28 seconds.
constexpr int kFewest = 6, kMost = 8;

bool Defused(const platform::Component& c) {
    // An exploding bomb ball lingers a moment before it goes; it no longer counts.
    const auto* s = c.GetComponent<chain::Sphere>();
    return s && (s->status == chain::Sphere::Status::Exploding || s->status == chain::Sphere::Status::Destroyed);
}
}  // namespace

void BombTime::Start() { StartCoroutine(Countdown()); }

platform::Task BombTime::Countdown() {
    int a = platform::Random::Range(kFewest, kMost + 1);
    startValue = a;
    for (;;) {
        // Tested before zero, so a marble that explodes during the last wait does not lose the
        // level.
        if (Defused(*this)) co_return;
        if (a == 0) {
            if (auto* driver = level::MainController::instance) driver->Lose(level::MainController::EndCause::TimeBomb);
            co_return;
        }
        --a;
        count = a;
        Show(a);
        co_await core::GameState::WaitPlaying(static_cast<float>(a));
    }
}

void BombTime::Show(int index) {
    auto* r = timer.get();
    // A missing renderer or too short a picture list leaves the old picture up; the countdown
    // itself goes on.
    if (r && index >= 0 && index < static_cast<int>(so.size())) r->sprite = so[index];
}

void BombTime::DumpState(nlohmann::json& out) const {
    out["startValue"] = startValue;
    out["count"] = count;
}

void BombTime::Register(platform::ComponentRegistry& registry) {
    registry.Register<BombTime>("BombTime").Field("so", &BombTime::so).Field("timer", &BombTime::timer);
}

}  // namespace shooting
