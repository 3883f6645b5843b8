/*
 * Start schedules the object's activation after timeL; the handle is read again when the timer
 * fires, as the object may be gone.
 */
#include "level/HienBoss.h"

#include "meta/RubyIncrease.h"
#include "meta/Timer.h"
#include "platform/Engine.h"

namespace level {

void HienBoss::Start() {
    meta::Timer::Schedule(*this, timeL, [this] {
        if (auto* b = boss.get()) b->SetActive(true);
    });
}

void HienBoss2::Start() {
    platform::GameObject* b = boss.get();
    if (!b) return;
    if (!meta::RubyIncrease::flag) {
        b->SetActive(false);
        return;
    }
    meta::Timer::Schedule(*this, timeL, [this] {
        if (auto* o = boss.get()) o->SetActive(true);
    });
    // The delay runs from Start: timeL 5 and timeHide 10 show it at 5 and remove it at 15.
    engine().Destroy(b, timeHide + timeL);
}

}  // namespace level
