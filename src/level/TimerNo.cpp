#include "level/TimerNo.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "level/UltimateIceBoom.h"
#include "platform/Engine.h"
#include "platform/ProcessState.h"

namespace level {

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(TimerNo::timeBar, TimerNo::hearth);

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
