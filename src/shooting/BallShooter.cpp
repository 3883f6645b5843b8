#include "shooting/BallShooter.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "meta/CUtils.h"
#include "meta/DialogController.h"
#include "meta/GetCanonData.h"
#include "meta/Sound.h"
#include "meta/Timer.h"
#include "meta/Utils.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Tween.h"
#include "shooting/UIEvent.h"

namespace shooting {

using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kSlideTime = 0.2f;
constexpr float kSwapTime = 0.2f;
constexpr float kFirstFillDelay = 1.2f;
// The linear types aim at a point this far along their axis.
constexpr float kFarAway = 100000.0f;

// The rotation that turns +y onto the unit vector d.
Quaternion FromUp(Vector3 d) {
    const Vector3 up = Vector3::Up();
    Vector3 axis = Vector3::Cross(up, d);
    if (axis.SqrMagnitude() < 1e-12f) {
        // Straight up needs nothing; straight down is half a turn in the board plane.
        return Vector3::Dot(up, d) >= 0 ? Quaternion::Identity() : Quaternion::AngleAxis(180, {0, 0, 1});
    }
    return Quaternion::AngleAxis(Vector3::Angle(up, d), axis);
}

std::string LookName(const char* stem) { return stem + std::to_string(meta::GetCanonData::i); }

}  // namespace

platform::Transform& BallShooter::root() const {
    platform::Transform* p = transform().parent();
    return p ? *p : transform();
}

chain::Sphere* BallShooter::SlotSphere(size_t i) const { return i < slots.size() ? slots[i].sphere.get() : nullptr; }

Vector3 BallShooter::SlotPosition(size_t i) const {
    if (i < slots.size())
        if (auto* t = slots[i].transform.get()) return t->transform().position();
    return root().position();
}

void BallShooter::SetCurrentDirection(Vector3 d) {
    currentDirection = d;
    // Waiting and flying marbles roll about the launcher's aim.
    chain::Sphere::launcherDirection = d;
}

void BallShooter::SetUp(const core::Attacks& attacks) {
    type = attacks.shooterType;
    if (attacks.cannonPosition) root().SetPosition(*attacks.cannonPosition);
}

void BallShooter::SpawnBalls(std::optional<SphereType> t, std::optional<int> number) {
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        chain::Sphere* held = slot.sphere.get();
        if (held && t && held->type != *t) {
            // MyDestroy takes the marble's shadow with it.
            held->MyDestroy();
            slot.sphere.reset();
            held = nullptr;
        }
        if (!held) {
            if (chain::Sphere* ball = chain::SphereController::Spawn(t)) {
                ball->transform().SetParent(&root(), true);
                ball->transform().SetPosition(SlotPosition(i));
                ball->status = chain::Sphere::Status::Preparing;
                slot.sphere = ball->Self<chain::Sphere>();
            } else {
                slot.sphere.reset();
            }
        }
        if (number && static_cast<int>(i) + 1 == *number) break;
    }
}

void BallShooter::ReplaceBall() {
    isReplacing = true;
    chain::Sphere* next = SlotSphere(1);
    if (!next) {
        // Nothing to slide (the next place could not be filled): refill at once.
        OnReplaceBallComplete();
        return;
    }
    platform::TweenArgs args;
    args.time = kSlideTime;
    // The launcher stands with the level while it is held, as everything on the board does.
    args.playTime = true;
    platform::Ref<BallShooter> self = Self<BallShooter>();
    args.onComplete = [self] {
        if (auto* s = self.get()) s->OnReplaceBallComplete();
    };
    platform::Tween::Stop(next->gameObject());
    replaceTween_ = platform::Tween::MoveTo(next->gameObject(), SlotPosition(0), args);
}

void BallShooter::OnReplaceBallComplete() {
    if (!isReplacing) return;
    replaceTween_ = 0;
    if (slots.size() >= 2) {
        slots[0].sphere = slots[1].sphere;
        slots[1].sphere.reset();
    }
    SpawnBalls();
    isReplacing = false;
    RunPending();
}

void BallShooter::ExchangeBalls() {
    chain::Sphere* current = SlotSphere(0);
    chain::Sphere* next = SlotSphere(1);
    if (!current || !next) return;
    isExchanging = true;
    platform::TweenArgs args;
    args.time = kSwapTime;
    args.playTime = true;
    platform::Tween::Stop(current->gameObject());
    platform::Tween::Stop(next->gameObject());
    platform::Tween::MoveTo(next->gameObject(), SlotPosition(0), args);
    platform::Tween::MoveTo(current->gameObject(), SlotPosition(1), args);
    std::swap(slots[0].sphere, slots[1].sphere);
    const int serial = ++exchangeSerial_;
    meta::Timer::SchedulePlaying(*this, kSwapTime, [this, serial] {
        // A second swap inside the first one's time keeps the flag until it ends too.
        if (serial != exchangeSerial_) return;
        isExchanging = false;
        RunPending();
    });
}

void BallShooter::RunPending() {
    if (!applyUpdate) return;
    // A copy: the request may replace or clear applyUpdate while it runs.
    ApplyUpdate pending = applyUpdate;
    pending();
}

void BallShooter::UpdateBalls() {
    applyUpdate = [this] { UpdateBalls(); };
    if (Busy()) return;
    const auto& present = chain::SphereController::currentTypes;
    for (Slot& slot : slots) {
        chain::Sphere* ball = slot.sphere.get();
        if (!ball || Velmora::Utils::IsSpecialBall(*ball)) continue;
        bool onBoard = false;
        for (const auto& e : present) onBoard = onBoard || e.type == ball->type;
        if (onBoard) continue;
        ball->MyDestroy();
        slot.sphere.reset();
    }
    SpawnBalls();
    applyUpdate = nullptr;
    // A special request this one replaced will not run: the flights it held end here.
    if (scheduledSpecials_ == 0) CloseHandedOverFlights();
}

void BallShooter::TakeOverFlight(chain::Sphere& shot) {
    if (!shot.flyingEntryOpen) return;
    shot.flyingEntryOpen = false;
    // Flights of a list that has been reset since are gone already.
    if (handedOverGeneration_ != core::GameState::generation) handedOverFlights_ = 0;
    handedOverGeneration_ = core::GameState::generation;
    ++handedOverFlights_;
}

void BallShooter::CloseHandedOverFlights() {
    if (handedOverGeneration_ != core::GameState::generation) handedOverFlights_ = 0;
    for (; handedOverFlights_ > 0; --handedOverFlights_) core::GameState::EndFlying();
}

void BallShooter::CreateSpecial(SphereType t, std::optional<int> number, ApplyUpdate again) {
    applyUpdate = again;
    if (Busy()) return;
    ++scheduledSpecials_;
    meta::Timer::Schedule(*this, 0, [this, t, number, again] {
        --scheduledSpecials_;
        // A shot or a swap may have started since the request: wait for its end instead of
        // filling a place under a moving marble. A vanished-colour refresh that ran in the
        // meantime did not carry this request out, so it waits too.
        if (Busy()) {
            if (!applyUpdate) applyUpdate = again;
            return;
        }
        SpawnBalls(t, number);
        applyUpdate = nullptr;
        // Only flights handed over by items: a booster pressed while a shot flies must
        // leave that shot's flight to the shot.
        CloseHandedOverFlights();
    });
}

void BallShooter::CreateMultiColors() {
    CreateSpecial(SphereType::MultiColor, std::nullopt, [this] { CreateMultiColors(); });
}
void BallShooter::CreateBomb() {
    CreateSpecial(SphereType::Bomb, 1, [this] { CreateBomb(); });
}
void BallShooter::CreateThunder() {
    CreateSpecial(SphereType::Thunder, 1, [this] { CreateThunder(); });
}
void BallShooter::CreateFire() {
    CreateSpecial(SphereType::Fire, 1, [this] { CreateFire(); });
}
void BallShooter::CreateUltimate() {
    CreateSpecial(SphereType::Ultimate, 1, [this] { CreateUltimate(); });
}
void BallShooter::CreateColor() {
    CreateSpecial(SphereType::Color, 1, [this] { CreateColor(); });
}

void BallShooter::OnCannonPointerDown() {
    isCannonPointerDown = true;
    ExchangeBalls();
    // A player who swaps before the swap panel comes up knows it already: it never comes.
    if (auto* guides = level::GuideController::instance;
        guides && (guides->IsShowing(level::Guide::Type::SwitchBalls) || guides->IsWaiting(level::Guide::Type::SwitchBalls)))
        guides->Done(level::Guide::Type::SwitchBalls);
}

void BallShooter::OnCannonPointerUp() { isCannonPointerDown = false; }

void BallShooter::Shoot(Vector3 touchPoint) {
    chain::Sphere* ball = SlotSphere(0);
    if (!ball || !core::GameState::IsNormal() || !canShoot) return;
    platform::Transform& r = root();
    const Vector3 self = transform().position();
    Vector3 aim;
    Vector3 flight;
    switch (type) {
        case Type::Rotate:
            aim = (touchPoint - r.position()).Normalized();
            // A touch on the root itself has no direction; a marble fired with none would
            // hang in the air with its flight never closed.
            if (aim.SqrMagnitude() == 0) return;
            flight = aim;
            break;
        case Type::Up:
            aim = Vector3{self.x, kFarAway, 0}.Normalized();
            flight = Vector3{0, 1, 0} * tocBan;
            break;
        case Type::Down:
            aim = Vector3{self.x, -kFarAway, 0}.Normalized();
            flight = Vector3{0, -1, 0} * tocBan;
            break;
        case Type::Left:
            aim = Vector3{-kFarAway, self.y, 0}.Normalized();
            flight = Vector3{-1, 0, 0} * tocBan;
            break;
        case Type::Right:
            aim = Vector3{kFarAway, self.y, 0}.Normalized();
            flight = Vector3{1, 0, 0} * tocBan;
            break;
    }
    SetCurrentDirection(aim);
    ball->flyingDirection = flight;
    r.SetRotation(FromUp(currentDirection));

    if (auto* skeleton = skeletonAnimation.get()) {
        skeleton->SetAnimation(1, LookName("ban"), false);
        skeleton->AddAnimation(1, LookName("idle"), true, 0);
    }

    Vector3 p = r.position();
    if (type == Type::Up || type == Type::Down) p.x = touchPoint.x;
    if (type == Type::Left || type == Type::Right) p.y = touchPoint.y;
    r.SetPosition(p);

    ball->Fly();
    slots[0].sphere.reset();
    ReplaceBall();
    if (auto* driver = level::MainController::instance) driver->OnCannonShoot();
    if (auto* sound = meta::Sound::instance) sound->Play(meta::Sound::Others::Shoot, 0.5f);
}

bool BallShooter::TouchMayFire() const {
    if (!platform::Input::GetPointer() || isCannonPointerDown) return false;
    if (meta::CUtils::IsPointerOverUIObject() || meta::DialogController::AnyDialogShowing()) return false;
    auto* driver = level::MainController::instance;
    if (!driver || driver->status != level::MainController::Status::Playing) return false;
    if (auto* mono = core::MonoUtils::instance; mono && mono->numDroppingBomb > 0) return false;
    return true;
}

void BallShooter::Awake() {
    Singleton<BallShooter>::SetInstance();
    Singleton<chain::ShotLauncher>::SetInstance();
    Singleton<level::LauncherRequests>::SetInstance();
    if (slots.empty())
        for (const auto& place : slotPlaces) slots.push_back(Slot{place, {}});
    SetCurrentDirection(currentDirection);
}

void BallShooter::Start() {
    if (!uiEvent) uiEvent = UIEvent::instance ? UIEvent::instance->Self<UIEvent>() : platform::Ref<UIEvent>();
    if (auto* ev = uiEvent.get()) {
        platform::Ref<BallShooter> self = Self<BallShooter>();
        ev->onMouseDown = [self] {
            if (auto* s = self.get()) s->OnCannonPointerDown();
        };
        ev->onMouseUp = [self] {
            if (auto* s = self.get()) s->OnCannonPointerUp();
        };
    }
    meta::Timer::Schedule(*this, kFirstFillDelay, [this] { SpawnBalls(); });
}

void BallShooter::Update() {
    // A slide whose marble went away (and its tween with it) still has to end.
    if (isReplacing && replaceTween_ != 0 && !engine().tweens().IsRunning(replaceTween_)) OnReplaceBallComplete();
    // The touch area hears this frame's press first, so a touch on the launcher swaps
    // and never fires, whichever of the two updates first.
    if (auto* ev = uiEvent.get(); ev && ev->isActiveAndEnabled()) ev->Poll();
    if (TouchMayFire()) Shoot(platform::Input::pointerWorld());
}

void BallShooter::OnDestroy() {
    Singleton<BallShooter>::ClearInstance();
    Singleton<chain::ShotLauncher>::ClearInstance();
    Singleton<level::LauncherRequests>::ClearInstance();
}

void BallShooter::DumpState(nlohmann::json& out) const {
    // Not "type": that key already names the component in the dump.
    out["shooterType"] = static_cast<int>(type);
    for (const auto& [name, value] : platform::EnumNames<Type>::values)
        if (value == type) out["shooterType"] = name;
    nlohmann::json s = nlohmann::json::array();
    for (size_t i = 0; i < slots.size(); ++i) {
        chain::Sphere* ball = SlotSphere(i);
        s.push_back(ball ? nlohmann::json(core::ToString(ball->type)) : nlohmann::json(nullptr));
    }
    out["slots"] = s;
    out["canShoot"] = canShoot;
    out["tocBan"] = tocBan;
    out["isReplacing"] = isReplacing;
    out["isExchanging"] = isExchanging;
    out["currentDirection"] = {currentDirection.x, currentDirection.y, currentDirection.z};
}

void BallShooter::Register(platform::ComponentRegistry& registry) {
    registry.Register<BallShooter>("BallShooter")
        .Field("type", &BallShooter::type)
        .Field("slots", &BallShooter::slotPlaces)
        .Field("canShoot", &BallShooter::canShoot)
        .Field("tocBan", &BallShooter::tocBan)
        .Field("skeletonAnimation", &BallShooter::skeletonAnimation)
        .Field("uiEvent", &BallShooter::uiEvent)
        .Method("OnReplaceBallComplete", &BallShooter::OnReplaceBallComplete);
}

}  // namespace shooting
