/*
 * Runs two timed board effects as coroutines: a rain of up to six bombs and a single hammer blow.
 * Both read the chains afresh from the running MainController, flatten them into one list of
 * marbles and let a weighted random draw pick an index into it. Prefabs come from the MonoUtils
 * passed in, which is held by reference across every wait and so must outlive the task. The waits
 * count play time.
 */
#include "level/MonoUtilsSequences.h"

#include <algorithm>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/MainController.h"
#include "meta/Sound.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace level {

using core::GameState;

using platform::Vector3;

namespace {
constexpr int kRainBombs = 6;
constexpr float kRainGap = 0.6f;   // between two bombs, and the wait before the rain ends
constexpr float kRainPoll = 0.1f;
constexpr float kFallSeconds = 0.7f;
constexpr Vector3 kFallFrom{-3, 8, -4};
constexpr float kHammerSeconds = 2;
constexpr float kStrikeAfter = 0.4f;
constexpr float kStrikeSeconds = 0.5f;
constexpr float kHammerTail = 0.1f;

// Dead refs are dropped, so callers need no null check. With no driver the list is empty, which
// ends the rain and makes the hammer do nothing.
std::vector<chain::SphereController*> Controllers() {
    std::vector<chain::SphereController*> out;
    if (auto* driver = level::MainController::instance)
        for (auto& r : driver->sphereControllers)
            if (auto* c = r.get()) out.push_back(c);
    return out;
}
}  // namespace

int GetTotalBalls() {
    int n = 0;
    for (auto* c : Controllers()) n += static_cast<int>(c->spheres.size());
    return n;
}

// Interleaves the chains by index, so a low index means near the start of its chain: chains A of 3
// and B of 1 give A0, B0, A1, A2.
std::vector<chain::Sphere*> GetTargets() {
    auto ctrls = Controllers();
    size_t longest = 0;
    for (size_t k = 0; k < ctrls.size() && k < 2; ++k) longest = std::max(longest, ctrls[k]->spheres.size());
    std::vector<chain::Sphere*> out;
    for (size_t i = 0; i < longest; ++i)
        for (auto* c : ctrls)
            if (i < c->spheres.size())
                if (chain::Sphere* s = c->spheres[i].get()) out.push_back(s);
    return out;
}

std::vector<Vector3> GetPositions() {
    std::vector<Vector3> out;
    for (auto* s : GetTargets()) out.push_back(s->transform().position());
    return out;
}

// Range excludes its upper bound, so d <= 5 holds in 6 draws of 10 and then yields index 4 or 5,
// hence the need for six marbles. Otherwise the last entry is left out: a count of 5 draws from 0
// to 3.
std::optional<size_t> ChooseTarget(size_t count) {
    if (count == 0) return std::nullopt;
    int d = platform::Random::Range(0, 10);
    // Mostly a marble near the front, where the danger is.
    if (d <= 5 && count >= 6) return static_cast<size_t>(4 + platform::Random::Range(0, 2));
    if (count == 2) return 0;
    size_t choices = count > 1 ? count - 1 : count;
    return static_cast<size_t>(platform::Random::Range(0, static_cast<int>(choices)));
}

platform::Task RunRainBomb(core::MonoUtils& mono) {
    ++mono.numDroppingBomb;
    int dropped = 0;
    float lastBomb = 0;
    for (;;) {
        if (GetTotalBalls() <= 0) {
            co_await GameState::WaitPlaying(kRainGap);
            break;
        }
        // Play time: no bomb falls behind a dialog.
        float now = GameState::PlayNow();
        if (!GameState::IsNormal() || now - lastBomb < kRainGap) {
            co_await GameState::WaitPlaying(kRainPoll);
            continue;
        }
        auto targets = GetPositions();
        if (auto pick = ChooseTarget(targets.size()); pick && !mono.rainBomb.empty()) {
            Vector3 t = targets[*pick];
            if (platform::GameObject* bomb = mono.engine().Instantiate(mono.rainBomb, t + kFallFrom)) {
                meta::Sound::PlayOther(meta::Sound::Others::FireBall);
                platform::Tween::MoveTo(*bomb, t, {.time = kFallSeconds, .playTime = true, .oncomplete = "Land"});
            }
        }
        // A turn counts even if nothing could be spawned, so the loop still ends after six.
        lastBomb = now;
        if (++dropped == kRainBombs) {
            co_await GameState::WaitPlaying(kRainGap);
            break;
        }
        co_await GameState::WaitPlaying(kRainPoll);
    }
    --mono.numDroppingBomb;
}

platform::Task RunHammer(core::MonoUtils& mono) {
    auto targets = GetTargets();
    auto pick = ChooseTarget(targets.size());
    if (!pick) co_return;
    // The marble may be destroyed during the wait, so a Ref is kept instead of the raw pointer; if
    // it is gone, the blow lands at the position read here.
    platform::Ref<chain::Sphere> target = targets[*pick]->Self<chain::Sphere>();
    Vector3 t = targets[*pick]->transform().position();
    auto& eng = mono.engine();
    if (!mono.hammer.empty())
        if (platform::GameObject* h = eng.Instantiate(mono.hammer, t)) eng.DestroyAfterPlay(h, kHammerSeconds);
    co_await GameState::WaitPlaying(kStrikeAfter);
    // The chain rolled on while the hammer came down: strike where the marble is now.
    if (chain::Sphere* s = target.get(); s && s->status != chain::Sphere::Status::Destroyed) t = s->transform().position();
    if (!mono.cubehammer.empty())
        if (platform::GameObject* cube = eng.Instantiate(mono.cubehammer, t)) eng.DestroyAfterPlay(cube, kStrikeSeconds);
    meta::Sound::PlayOther(meta::Sound::Others::FireBall);
    co_await GameState::WaitPlaying(kHammerTail);
}

}  // namespace level
