/*
 * Gives a shot that hits an item its effect, and lands the bombs of the rain. A contact reaches
 * Use, which accepts one flying shot, removes it and calls the kind's Extra. Each Extra must also
 * settle the shot's flight, by ending it or by handing it to the launcher. FallingBomb works apart
 * from this: Land finds the nearest chain marble and has that marble's chain burst it.
 */
#include "level/Items.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/LauncherRequests.h"
#include "level/MainController.h"
#include "level/MonoUtilsSequences.h"
#include "level/SpawnAndMoveObjects.h"
#include "meta/CUtils.h"
#include "meta/Sound.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace level {

using chain::Sphere;
using platform::Vector3;

namespace {
constexpr float kCoinBend = 0.5f;
// Subtracted from a position to bring it in front of the board: z 0 becomes -1.
constexpr Vector3 kInFront{0, 0, 1};
}  // namespace

// --- items ---

// Its ten seconds are of play: a pause or a video does not take the item away.
void Item::Start() { core::GameState::DestroyAfterPlaying(gameObject(), LIFETIME); }

// Other colliders give no marble and are ignored. Use may already have run for this contact from
// the marble's side; used_ then makes this call do nothing.
void Item::OnTriggerEnter(platform::Collider& other) {
    if (Sphere* shot = Sphere::FromCollider(other)) Use(*shot);
}

bool Item::Use(Sphere& shot) {
    if (used_ || shot.status != Sphere::Status::Flying) return false;
    used_ = true;
    flyingSphere = shot.Self<Sphere>();
    // One shot per item: a second one arriving in the last tenth of a second meets nothing.
    for (auto* c : gameObject().GetComponents<platform::Collider>()) c->SetEnabled(false);
    engine().DestroyAfterPlay(&gameObject(), USED_DELAY);
    // The shot is removed before Extra runs, so an Extra should use it only to settle the flight.
    shot.MyDestroy();
    Extra(shot);
    return true;
}

void Item::Extra(Sphere& shot) { shot.EndFlight(); }

// Without a launcher nobody could take the flight over, so it is closed here instead of staying
// open.
void Item::HandFlightToLauncher(Sphere& shot) {
    if (!LauncherRequests::instance) {
        shot.EndFlight();
        return;
    }
    LauncherRequests::instance->TakeOverFlight(shot);
}

void Item::DumpState(nlohmann::json& out) const {
    out["used"] = used_;
    out["flyingSphere"] = flyingSphere.get() ? nlohmann::json(flyingSphere.get()->gameObject().id()) : nlohmann::json();
}

// The flight is handed over before the marble is asked for, so the launcher already holds it when
// the special marble is made. ItemColor and ItemMultiColor keep the same order.
void ItemBomb::Extra(Sphere& shot) {
    HandFlightToLauncher(shot);
    if (auto* l = LauncherRequests::instance) l->CreateBomb();
}

void ItemColor::Extra(Sphere& shot) {
    HandFlightToLauncher(shot);
    if (auto* l = LauncherRequests::instance) l->CreateColor();
}

void ItemMultiColor::Extra(Sphere& shot) {
    HandFlightToLauncher(shot);
    if (auto* l = LauncherRequests::instance) l->CreateMultiColors();
}

void ItemPause::Extra(Sphere& shot) {
    chain::SphereController::Pause();
    shot.EndFlight();
}

// Unlike the footer's BackwardRoll, this does not ask first whether a head would roll: the item is
// already used up.
void ItemBackward::Extra(Sphere& shot) {
    chain::SphereController::Backward();
    shot.EndFlight();
}

void ItemRainBomb::Extra(Sphere& shot) {
    shot.EndFlight();
    if (auto* mono = core::MonoUtils::instance) mono->StartCoroutine(RunRainBomb(*mono));
}

// Coins need a target, a driver and a flyer. If one is missing no coins fly, but the shot's flight
// is still ended.
void ItemCoin::Extra(Sphere& shot) {
    auto* mono = core::MonoUtils::instance;
    platform::GameObject* target = mono ? mono->coinMoveTarget.get() : nullptr;
    auto* driver = MainController::instance;
    if (target && driver) {
        // The driver's last flyer sends the coins: the first one carries the streak bonuses.
        auto flyers = driver->gameObject().GetComponents<SpawnAndMoveObjects>();
        if (!flyers.empty()) {
            Vector3 a = transform().position();
            Vector3 b = target->transform().position();
            Vector3 middle = meta::CUtils::GetInwardMiddlePoint(a, b, kCoinBend);
            SpawnAndMoveObjects* flyer = flyers.back();
            // Three points from item to target by way of the bend, each moved in front of the
            // board. They are set before DoTask starts.
            flyer->SetWaypoints({a - kInFront, middle - kInFront, b - kInFront});
            flyer->StartCoroutine(flyer->DoTask());
        }
    }
    shot.EndFlight();
}

// --- tools ---

void FallingBomb::Land() {
    Vector3 at = transform().position();
    Sphere* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    if (auto* driver = MainController::instance)
        for (auto& ref : driver->sphereControllers)
            if (chain::SphereController* c = ref.get())
                for (auto& s : c->spheres) {
                    Sphere* m = s.get();
                    // Only marbles moving in a chain can be hit, and the pusher is passed over
                    // even when it is the closest.
                    if (!m || m->status != Sphere::Status::Moving || m->type == Sphere::Type::Pusher) continue;
                    Vector3 d = m->transform().position() - at;
                    // A marble 3 across, 4 up and 1 deep from the bomb is at distance 5; depth
                    // adds nothing.
                    float dist = std::sqrt(d.x * d.x + d.y * d.y);  // the board plane: the bomb comes from in front
                    if (dist < best) {
                        best = dist;
                        nearest = m;
                    }
                }
    // Effect and sound play on each landing, whether or not a marble is in reach.
    if (auto* mono = core::MonoUtils::instance; mono && !mono->bombExplosion.empty())
        if (auto* fx = engine().Instantiate(mono->bombExplosion, at - kInFront)) engine().DestroyAfterPlay(fx, 2);
    meta::Sound::PlayOther(meta::Sound::Others::Explosion);
    // With the default reach of 0.6, a nearest marble at 0.5 is hit and one at 0.7 is not. With no
    // marble to hit, nearest stays null.
    if (nearest && best <= reach)
        if (chain::SphereController* c = nearest->controller.get())
            c->OnBombTouchSphere(*nearest, false);  // nothing is flying: no flight to close
    engine().Destroy(&gameObject());
}

// The name strings are how the registry knows each type. FallingBomb also registers its reach and
// Land by name, so renaming either string affects whatever looks it up.
void RegisterItemTypes(platform::ComponentRegistry& registry) {
    registry.Register<Item>("Item");
    registry.Register<ItemBomb>("ItemBomb");
    registry.Register<ItemColor>("ItemColor");
    registry.Register<ItemMultiColor>("ItemMultiColor");
    registry.Register<ItemPause>("ItemPause");
    registry.Register<ItemBackward>("ItemBackward");
    registry.Register<ItemRainBomb>("ItemRainBomb");
    registry.Register<ItemCoin>("ItemCoin");
    registry.Register<FallingBomb>("FallingBomb").Field("reach", &FallingBomb::reach).Method("Land", &FallingBomb::Land);
}

}  // namespace level
