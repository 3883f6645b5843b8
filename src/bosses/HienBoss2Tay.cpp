/*
 * Holds back a boss object until timeL has run on a play-time timer, then activates it if its
 * reference still resolves.
 */
#include "bosses/HienBoss2Tay.h"

#include <nlohmann/json.hpp>

#include "meta/Timer.h"

namespace bosses {

void HienBoss2Tay::Start() {
    meta::Timer::SchedulePlaying(*this, timeL, [this] {
        if (auto* b = boss.get()) b->SetActive(true);
    });
}

void HienBoss2Tay::OnDestroy() {
    ClearInstance();
}

void HienBoss2Tay::DumpState(nlohmann::json& out) const {
    out["speed"] = speed;
    out["shown"] = boss && boss->activeSelf();
}

}  // namespace bosses
