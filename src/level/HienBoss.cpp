#include "level/HienBoss.h"

#include "meta/RubyIncrease.h"
#include "meta/Timer.h"
#include "platform/Engine.h"

namespace level {

void HienBoss::Start() {
    meta::Timer::SchedulePlaying(*this, timeL, [this] {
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
    meta::Timer::SchedulePlaying(*this, timeL, [this] {
        if (auto* o = boss.get()) o->SetActive(true);
    });
    // Timed here: the boss's own wait would end while it is still hidden.
    meta::Timer::SchedulePlaying(*this, timeHide + timeL, [this] {
        if (auto* o = boss.get()) engine().Destroy(o);
    });
}

}  // namespace level
