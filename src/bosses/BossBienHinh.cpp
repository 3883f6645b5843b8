/*
 * Drives bosses that shoot from a point, vanish and reappear elsewhere. The base class owns the
 * endless round in Cycle and asks the derived bosses, through virtual methods, for the waits, the
 * life to watch and the shot itself. Cycle and Shot share contTime: each shot raises it, and Cycle
 * compares it with luotban and clears it after the boss has reappeared. ChangeDirection picks
 * currentPos, and the boss is moved there later, once the vanish wait is over. References are
 * resolved again after waits, because objects may go while a coroutine sleeps.
 */
#include "bosses/BossBienHinh.h"

#include <nlohmann/json.hpp>

#include "bosses/BossManager.h"
#include "bosses/Move.h"
#include "core/GameState.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "shooting/UIEvent.h"

namespace bosses {

using platform::Vector3;
using Others = meta::Sound::Others;

namespace {
constexpr int kBodyTrack = 0;
constexpr int kOverTrack = 1;
constexpr float kShotLifeSeconds = 5;
// A dead boss is parked this far behind the board, out of every marble's reach.
constexpr float kParkedZ = 2;

// Like Fire, but the shot is removed after the given seconds of play time. Fire can come back with
// null, and that is passed on to the caller.
platform::GameObject* FireFor(platform::Component& boss, const platform::TemplateRef& t, Vector3 at, float seconds) {
    auto* o = Fire(boss, t, at);
    if (o) core::GameState::DestroyAfterPlaying(*o, seconds);
    return o;
}
}  // namespace

void VanishingBoss::Start() {
    auto* s = OwnSkeleton(*this, skeletonAnimation);
    // Has to happen before ChangeDirection, which works out the next point from where the skeleton
    // stands.
    if (s && startPos) s->transform().SetPosition(startPos->transform().position());
    if (s) StartAnimation(*s);
    ChangeDirection();
    StartCoroutine(Cycle());
}

void VanishingBoss::StartAnimation(platform::SkeletonAnimation& s) { s.SetAnimation(kBodyTrack, "idle", true); }

void VanishingBoss::ChangeDirection() {
    if (auto* s = Skeleton()) bosses::ChangeDirection(s->transform().position(), A, B, C, ThreePoints(), currentPos);
}

void VanishingBoss::ShowCanvas(bool shown) {
    if (auto* c = canvasTemplate.get()) c->SetActive(shown);
}

platform::Task VanishingBoss::Cycle() {
    for (;;) {
        // A boss whose life is below zero waits out of play, frame by frame.
        if (auto life = LifeSource(); life && *life < 0) {
            phase_ = "dead";
            platform::Log::Info("die");
            // The life is read again each frame. The wait ends when it is back at 0 or more, or
            // when its manager is gone and LifeSource has nothing to give.
            for (std::optional<int> l = life; l && *l < 0; l = LifeSource()) {
                if (auto* s = Skeleton()) {
                    Vector3 p = s->transform().position();
                    s->transform().SetPosition({p.x, p.y, kParkedZ});
                }
                // Hands control back to the engine; without it this loop would spin and the life
                // could never change.
                co_await platform::NextFrame();
            }
        }
        // Relies on every Shot raising contTime by 1, or the boss would never leave its point.
        // With luotban at 3 it fires three times; at 0 it goes straight to vanishing.
        while (contTime < luotban) {
            phase_ = "idle";
            if (auto* s = Skeleton()) s->SetAnimation(kBodyTrack, "idle", true);
            co_await core::GameState::WaitPlaying(ShotWait());
            phase_ = "shooting";
            co_await Shot();
        }
        phase_ = "away";
        // Whichever side of the vanish animation the turn falls on, it comes before the wait, so
        // currentPos is settled by the time the boss is moved.
        if (TurnsFirst()) ChangeDirection();
        if (auto* s = Skeleton()) s->SetAnimation(kOverTrack, "bienmat", false);
        ShowCanvas(false);
        if (!TurnsFirst()) ChangeDirection();
        co_await core::GameState::WaitPlaying(VanishWait());
        if (auto* s = Skeleton()) {
            // Moved only after the vanish wait, so that the jump to the new point does not show
            // while "bienmat" still has its time to play.
            if (currentPos) s->transform().SetPosition(currentPos->transform().position());
            s->SetAnimation(kOverTrack, "hienra", false);
            Reappeared(*s);
        }
        phase_ = "appearing";
        co_await core::GameState::WaitPlaying(ReappearWait());
        // The canvas comes back after the reappearing wait, not together with the boss.
        ShowCanvas(true);
        contTime = 0;
    }
}

// The templates are held by reference across the wait, so callers must pass ones that outlive the
// shot, such as their own members; the offsets are copied. The side is settled before the wait and
// kept, so clip and template match. For a boss at (-2, 1, 0) left of the launcher, an offset of
// (-0.6, -0.3, -5) fires from (-2.6, 0.7, -5).
platform::Task VanishingBoss::SideShot(const platform::TemplateRef& left, const platform::TemplateRef& right,
                                       Vector3 leftOffset, Vector3 rightOffset, Others sound) {
    contTime += 1;
    meta::Sound::PlayOther(sound);
    // Without a launcher the middle of the board, x = 0, divides left from right. A boss exactly
    // level with it, or one with no skeleton, counts as right.
    const float launcherX = shooting::UIEvent::instance ? shooting::UIEvent::instance->transform().position().x : 0;
    auto* s = Skeleton();
    const bool onLeft = s && s->transform().position().x < launcherX;
    if (s) {
        s->SetAnimation(kOverTrack, onLeft ? "shoott" : "shootp", false);
        s->AddAnimation(kOverTrack, "idle", true, 0);
    }
    co_await core::GameState::WaitPlaying(0.5f);
    FireFor(*this, onLeft ? left : right, transform().position() + (onLeft ? leftOffset : rightOffset), kShotLifeSeconds);
    if (auto* sk = Skeleton()) sk->SetAnimation(kBodyTrack, "idle", true);
}

void VanishingBoss::DumpState(nlohmann::json& out) const {
    out["currentPos"] = PointName(currentPos);
    out["contTime"] = contTime;
    out["luotban"] = luotban;
    out["phase"] = phase_;
}

// --- the members ---

std::optional<int> BossBienHinh::LifeSource() const {
    // With no manager there is no life to watch, and the boss carries on as if alive.
    if (auto* m = BossManager2::instance) return m->lives;
    return std::nullopt;
}

// Each shot costs the fixed 4 s wait plus 0.6 s here. With luotban at 2 a round takes 2 × 4.6 s,
// then 2 s to vanish and 2 s to reappear, 13.2 s in all. Unlike SideShot, this sets no lifetime on
// what it fires.
platform::Task BossBienHinh::Shot() {
    if (auto* s = Skeleton()) s->SetAnimation(kBodyTrack, "shoot", false);
    meta::Sound::PlayOther(Others::Trungcannon);
    co_await core::GameState::WaitPlaying(0.6f);
    contTime += 1;
    Fire(*this, ballTemplate, transform().position() + Vector3{-0.5f, 0.5f, -5});
    if (auto* s = Skeleton()) s->SetAnimation(kBodyTrack, "idle", true);
}

void BossBienHinh1::OnDestroy() { ClearInstance(); }
void BossBienHinh1::StartAnimation(platform::SkeletonAnimation& s) { s.SetAnimation(kOverTrack, "idle", true); }
std::optional<int> BossBienHinh1::LifeSource() const {
    if (auto* m = BossManager2::instance) return m->lives;
    return std::nullopt;
}
// Both sides use the same template and no offset, so the side changes nothing but the shooting
// clip.
platform::Task BossBienHinh1::Shot() { return SideShot(ballBoss, ballBoss, {}, {}, Others::bossbienhinhban); }

// Enters with the reappearing clip on the upper track while idle is queued on the body track, so
// the two don't replace each other.
void BossBienHinhBanGiua::StartAnimation(platform::SkeletonAnimation& s) {
    s.SetAnimation(kOverTrack, "hienra", false);
    s.AddAnimation(kBodyTrack, "idle", true, 0);
}
// This boss does not override LifeSource, so Cycle never parks it.
platform::Task BossBienHinhBanGiua::Shot() {
    if (auto* s = Skeleton()) s->SetAnimation(kBodyTrack, "shoot", false);
    meta::Sound::PlayOther(Others::Trungcannon);
    co_await core::GameState::WaitPlaying(0.4f);
    contTime += 1;
    Fire(*this, ballTemplate, transform().position() + Vector3{0, 0.5f, 0});
    if (auto* s = Skeleton()) s->SetAnimation(kBodyTrack, "idle", true);
}

void BossBienHinhThuong::OnDestroy() { ClearInstance(); }
// Has a template for each side, and no life source either, so it is never parked.
platform::Task BossBienHinhThuong::Shot() {
    return SideShot(ballBossTrai, ballBossPhai, {-0.6f, -0.3f, -5}, {0.5f, -0.3f, -3}, Others::bosstrum);
}

void BaBossBienHinh::OnDestroy() { ClearInstance(); }
std::optional<int> BaBossBienHinh::LifeSource() const {
    // Watches BaBossManager2, where the other bosses with a life watch BossManager2.
    if (auto* m = BaBossManager2::instance) return m->lives;
    return std::nullopt;
}
platform::Task BaBossBienHinh::Shot() {
    return SideShot(ballBoss, ballBoss, {-0.6f, -0.3f, -5}, {0.5f, -0.3f, -3}, Others::bossbienhinhban);
}

void QuaddleBienHinh::OnDestroy() { ClearInstance(); }
std::optional<int> QuaddleBienHinh::LifeSource() const {
    if (auto* m = BossManager2::instance) return m->lives;
    return std::nullopt;
}
// Cycle leaves "hienra" as the last clip on the upper track; idle is queued behind it so the boss
// doesn't stay in that clip.
void QuaddleBienHinh::Reappeared(platform::SkeletonAnimation& s) { s.AddAnimation(kOverTrack, "idle", true, 0); }
// The waits add up to 3.3 s: the warning loops from 1.5 to 2.5 s, the laser leaves at 2.8 s, and
// 0.5 s follows before the body goes back to idle.
platform::Task QuaddleBienHinh::Shot() {
    contTime += 1;
    co_await core::GameState::WaitPlaying(0.3f);
    co_await core::GameState::WaitPlaying(1.2f);
    if (auto* s = Skeleton()) s->SetAnimation(kOverTrack, "caution", true);
    co_await core::GameState::WaitPlaying(1);
    if (auto* s = Skeleton()) s->SetAnimation(kOverTrack, "shoot", false);
    co_await core::GameState::WaitPlaying(0.3f);
    // The muzzle is removed after 3 s, while the beam below gets no lifetime here. Both start from
    // the position held at this moment, after the waits.
    FireFor(*this, BanBallLaser, transform().position() + Vector3{0, 1, -2}, 3);
    Fire(*this, ballLaser, transform().position() + Vector3{0, 1.1f, -2});
    meta::Sound::PlayOther(Others::bosstrum);
    count = 0;
    co_await core::GameState::WaitPlaying(0.5f);
    if (auto* s = Skeleton()) s->SetAnimation(kBodyTrack, "idle", true);
}

// --- registration ---

namespace {
// Registers the fields shared through VanishingBoss and returns the builder, so that each boss can
// chain its own after them. A new shared field needs adding here only.
template <class T>
platform::TypeBuilder<T> RegisterVanishing(platform::ComponentRegistry& registry, const char* name) {
    auto b = registry.Register<T>(name);
    b.Field("A", &T::A)
        .Field("B", &T::B)
        .Field("C", &T::C)
        .Field("canvasTemplate", &T::canvasTemplate)
        .Field("skeletonAnimation", &T::skeletonAnimation)
        .Field("startPos", &T::startPos)
        .Field("contTime", &T::contTime)
        .Field("currentPos", &T::currentPos)
        .Field("luotban", &T::luotban);
    return b;
}
}  // namespace

void RegisterVanishingTypes(platform::ComponentRegistry& registry) {
    RegisterVanishing<BossBienHinh>(registry, "BossBienHinh").Field("ballTemplate", &BossBienHinh::ballTemplate);
    RegisterVanishing<BossBienHinh1>(registry, "BossBienHinh1")
        .Field("ballBoss", &BossBienHinh1::ballBoss)
        .Field("timeBan", &BossBienHinh1::timeBan);
    // The field here is timeban with a small b, unlike timeBan in the other bosses.
    RegisterVanishing<BossBienHinhBanGiua>(registry, "BossBienHinhBanGiua")
        .Field("ballTemplate", &BossBienHinhBanGiua::ballTemplate)
        .Field("timeban", &BossBienHinhBanGiua::timeban);
    RegisterVanishing<BossBienHinhThuong>(registry, "BossBienHinhThuong")
        .Field("ballBossTrai", &BossBienHinhThuong::ballBossTrai)
        .Field("ballBossPhai", &BossBienHinhThuong::ballBossPhai)
        .Field("timeBan", &BossBienHinhThuong::timeBan);
    RegisterVanishing<BaBossBienHinh>(registry, "BaBossBienHinh")
        .Field("ballBoss", &BaBossBienHinh::ballBoss)
        .Field("timeBan", &BaBossBienHinh::timeBan);
    RegisterVanishing<QuaddleBienHinh>(registry, "QuaddleBienHinh")
        .Field("ballLaser", &QuaddleBienHinh::ballLaser)
        .Field("BanBallLaser", &QuaddleBienHinh::BanBallLaser)
        .Field("timeBan", &QuaddleBienHinh::timeBan)
        .Field("count", &QuaddleBienHinh::count);
}

}  // namespace bosses
