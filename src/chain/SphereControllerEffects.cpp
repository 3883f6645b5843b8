#include "chain/SphereController.h"

#include "chain/PlayHooks.h"
#include "chain/Sphere.h"
#include "chain/SphereControllerHelpers.h"
#include "core/Const.h"
#include "core/GameState.h"
#include "meta/Sound.h"
#include "meta/Timer.h"

namespace chain {

using platform::Ref;
using platform::Vector3;
using controller_detail::Now;

// --- chain-wide timed effects ---

namespace {
// Each backward call schedules its own end on the level driver, so it stops with the scene.
void ScheduleBackwardEnd(float after) {
    auto* driver = LevelDriver::instance;
    if (!driver) return;
    platform::Ref<platform::Component> d = driver->owner().Self();
    meta::Timer::SchedulePlaying(driver->owner(), after, [d] {
        if (auto* drv = dynamic_cast<LevelDriver*>(d.get()))
            for (SphereController* c : drv->Controllers()) c->EndBackwarding();
        core::GameState::EndBackwarding();
    });
}
}  // namespace

void SphereController::Pause() {
    isPausing = true;
    endPausedTime = Now() + core::Const::PAUSE_TIME;
    if (auto* driver = LevelDriver::instance)
        meta::Timer::SchedulePlaying(driver->owner(), core::Const::PAUSE_TIME, [] { isPausing = false; });
    meta::Sound::PlayOther(meta::Sound::Others::Pause);
}

void SphereController::Backward() {
    isPausing = false;
    core::GameState::BeginBackwarding();
    ScheduleBackwardEnd(core::Const::BACKWARD_TIME);
    meta::Sound::PlayOther(meta::Sound::Others::MoveBack);
}

void SphereController::BackwardAds() {
    core::GameState::BeginBackwarding();
    ScheduleBackwardEnd(core::Const::BACKWARD_TIME_ADS);
    if (auto* driver = LevelDriver::instance) driver->ResumePlaying();
    meta::Sound::PlayOther(meta::Sound::Others::MoveBack);
}

void SphereController::EndBackwarding() {
    for (auto& r : spheres) {
        Sphere* s = r.get();
        if (!s || !s->isHeader() || s->status != Sphere::Status::Moving) continue;
        if (s->isBackwarding) {
            s->EndBackwarding();
        } else if (s->direction() == -1 && !s->reversal) {
            // A head that took over a backward part without the mark (its flagged head
            // exploded, or it merged with a backward part behind it) would roll back for
            // good; the movement only ever starts at the cruising speed.
            s->speedBeforeBackwarding = defaultSpeed;
            s->EndBackwarding();
        }
    }
}

}  // namespace chain
