#pragma once
// The launcher: two slots (current marble, next marble), aiming and firing, the slide of
// the next marble into place after a shot, the swap on a touch of the launcher, and the
// special-marble requests of boosters, items and compliments.
//
// The component sits on a child of the launcher root. The root turns to the aim and, for
// the linear types, follows the touch; the slot marbles hang from the root.
#include <functional>
#include <optional>
#include <vector>

#include "chain/PlayHooks.h"
#include "core/BallShooterDefs.h"
#include "core/LevelRecords.h"
#include "core/SphereDefs.h"
#include "level/LauncherRequests.h"
#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Tween.h"

namespace chain {
class Sphere;
}

namespace shooting {

class UIEvent;

class BallShooter : public platform::Component, public core::BallShooterDefs, public platform::Singleton<BallShooter>,
                    public chain::ShotLauncher, public level::LauncherRequests {
public:
    using Vector3 = platform::Vector3;
    using SphereType = core::SphereDefs::Type;
    using ApplyUpdate = std::function<void()>;

    struct Slot {
        platform::Ref<platform::GameObject> transform;  // where the marble sits
        platform::Ref<chain::Sphere> sphere;             // the marble waiting there, or none
    };

    using platform::Singleton<BallShooter>::instance;

    Type type = Type::Rotate;
    std::vector<Slot> slots;
    Vector3 currentDirection{0, 1, 0};
    bool canShoot = true;
    float tocBan = 1.0f;
    bool isCannonPointerDown = false;
    bool isReplacing = false;
    bool isExchanging = false;
    ApplyUpdate applyUpdate;
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;
    platform::Ref<UIEvent> uiEvent;
    // Content's slot places, current first; they become the slots when the launcher wakes.
    std::vector<platform::Ref<platform::GameObject>> slotPlaces;

    void SetUp(const core::Attacks& attacks) override;
    void SpawnBalls(std::optional<SphereType> type = {}, std::optional<int> number = {});
    void ReplaceBall();
    void OnReplaceBallComplete();
    void ExchangeBalls();
    void UpdateBalls() override;
    void CreateMultiColors() override;
    void CreateBomb() override;
    void CreateThunder();
    void CreateFire() override;
    void CreateUltimate() override;
    void CreateColor() override;
    // A shot used up on an item whose effect is a special marble: its Flying entry is now
    // the launcher's, closed once the marble is in place (or the request gave way to a
    // newer one that has run).
    void TakeOverFlight(chain::Sphere& shot) override;
    int handedOverFlights() const { return handedOverFlights_; }
    void OnCannonPointerDown();
    void OnCannonPointerUp();
    void Shoot(Vector3 touchPoint);

    // What turns and moves with the aim: the parent, or this object when it has none.
    platform::Transform& root() const;
    chain::Sphere* SlotSphere(size_t i) const override;
    void SetCurrentDirection(Vector3 d);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    // `again` repeats the request when a slide or swap holds it back.
    void CreateSpecial(SphereType t, std::optional<int> number, ApplyUpdate again);
    void RunPending();
    bool Busy() const { return isReplacing || isExchanging; }
    Vector3 SlotPosition(size_t i) const;
    bool TouchMayFire() const;

    void CloseHandedOverFlights();

    int exchangeSerial_ = 0;  // only the last swap's timer ends the swap
    int handedOverFlights_ = 0;
    int handedOverGeneration_ = 0;  // the game-state list those flights are in
    int scheduledSpecials_ = 0;  // special requests waiting for their next-frame task
    platform::TweenId replaceTween_ = 0;
};

}  // namespace shooting
