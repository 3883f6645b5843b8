#include "level/IceBomb.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "meta/Timer.h"
#include "platform/Engine.h"
#include "platform/ProcessState.h"

namespace level {

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(TimerNo::timeBar, TimerNo::hearth);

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
    meta::Timer::Schedule(*this, timeL, [this] {
        shown_ = true;
        SetActive(boss, true);
        SetActive(plane, true);
        SetActive(explosion, true);
        StartCoroutine(Countdown());
    });
}

platform::Task UltimateIceBoom::Countdown() {
    // By the clock rather than by steps of a hundredth: one step per frame would stretch
    // timeH by the frame rate.
    while (time >= 0) {
        co_await platform::NextFrame();
        time -= platform::Time::deltaTime();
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
        if (auto* o = engine().Instantiate(*copy, at)) engine().Destroy(o, BLAST_SECONDS);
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

// --- TimerNo ---

void TimerNo::Start() { timeBar = GetComponent<platform::UIImage>(); }

void TimerNo::OnDestroy() {
    if (timeBar && &timeBar->gameObject() == &gameObject()) timeBar = nullptr;
}

void TimerNo::Update() {
    const UltimateIceBoom* bomb = UltimateIceBoom::instance;
    if (!bomb) return;
    hearth = bomb->time;
    maxHearth = bomb->timeH;
    // No armed time, nothing to show; a time below zero shows an empty bar.
    if (timeBar) timeBar->fillAmount = maxHearth > 0 ? std::clamp(hearth / maxHearth, 0.0f, 1.0f) : 0;
    engine().log().Write(platform::LogLevel::Debug, "lifeee " + std::to_string(hearth));
}

void TimerNo::DumpState(nlohmann::json& out) const {
    out["hearth"] = hearth;
    out["maxHearth"] = maxHearth;
    if (timeBar) out["fill"] = timeBar->fillAmount;
}

}  // namespace level
