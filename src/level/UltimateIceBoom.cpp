#include "level/UltimateIceBoom.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/GameState.h"
#include "meta/Timer.h"
#include "platform/Engine.h"

namespace level {

namespace {
void SetActive(const platform::Ref<platform::GameObject>& o, bool active) {
    if (auto* g = o.get()) g->SetActive(active);
}
bool IsActive(const platform::Ref<platform::GameObject>& o) {
    const auto* g = o.get();
    return g && g->activeSelf();
}
}  // namespace

void UltimateIceBoom::Awake() { SetInstance(); }

void UltimateIceBoom::OnDestroy() {
    ClearInstance();
}

bool UltimateIceBoom::armed() const { return IsActive(plane) || IsActive(explosion); }

void UltimateIceBoom::Start() {
    time = timeH;
    meta::Timer::SchedulePlaying(*this, timeL, [this] {
        shown_ = true;
        SetActive(boss, true);
        SetActive(plane, true);
        SetActive(explosion, true);
        StartCoroutine(Countdown());
    });
}

platform::Task UltimateIceBoom::Countdown() {
    // By the clock rather than by steps of a hundredth: one step per frame would stretch
    // timeH by the frame rate. Only play counts: the player races the fuse, and a pause
    // dialog must not let it go off behind it.
    while (time >= 0) {
        co_await platform::NextFrame();
        time -= core::GameState::PlayDeltaTime();
    }
    GoOff();
}

void UltimateIceBoom::GoOff() {
    flag = false;
    platform::GameObject* bomb = boss.get();
    platform::Vector3 at = bomb ? bomb->transform().position() : transform().position();
    if (bomb) bomb->SetActive(false);
    // A put-out blast object goes off as an inactive copy, which is no blast at all.
    const std::pair<const platform::Ref<platform::GameObject>*, const platform::TemplateRef*> parts[] = {
        {&plane, &planeTemplate}, {&explosion, &explosionTemplate}};
    for (const auto& [original, copy] : parts) {
        if (!IsActive(*original) || copy->empty()) continue;
        if (auto* o = engine().Instantiate(*copy, at)) engine().DestroyAfterPlay(o, BLAST_SECONDS);
        if (auto* g = original->get()) g->SetActive(false);
    }
}

void UltimateIceBoom::DumpState(nlohmann::json& out) const {
    out["timeL"] = timeL;
    out["timeH"] = timeH;
    out["time"] = time;
    out["flag"] = flag;
    out["shown"] = shown_;
    out["armed"] = armed();
}

}  // namespace level
