/*
 * Runs the shooting sequences of the bosses as coroutines that wait, animate the skeleton and
 * create projectiles. FiringScript supplies the shared steps and starts the Cycle of the derived
 * class, which loops until a check after a wait finds the script disabled. MiddleShooter can take
 * its pace from a blocker spawner in the scene. BanOTren3 counts volleys up to a limit, then fires
 * a laser and holds the glide still through the speed of the shared MoveLaser instance.
 */
#include "bosses/Firing.h"

#include <nlohmann/json.hpp>

#include "bosses/Blockers.h"
#include "bosses/BossMoi.h"
#include "bosses/Move.h"
#include "bosses/Projectiles.h"
#include "core/GameState.h"
#include "meta/Sound.h"
#include "platform/Engine.h"
#include "platform/Random.h"

namespace bosses {

using platform::Vector3;
using Others = meta::Sound::Others;

namespace {
constexpr int kShootTrack = 1;
}

// A disabled script fires no more: each sequence checks this after every wait.
#define MC_FIRING_WAIT(seconds)            \
    do {                                   \
        co_await core::GameState::WaitPlaying(seconds);            \
        if (!enabled()) co_return;         \
    } while (0)

// An override must call this or start Cycle itself, as MiddleShooter does; otherwise nothing is
// ever fired.
void FiringScript::Start() {
    OwnSkeleton(*this, boss);
    phase_ = "firing";
    StartCoroutine(Cycle());
}

void FiringScript::ShootAnimation(const char* name) {
    if (auto* s = boss.get()) {
        s->SetAnimation(kShootTrack, name, false);
        s->AddAnimation(kShootTrack, "idle", true, 0);
    }
}

bool FiringScript::OnLeft() {
    // Falls back to the script's own position when the skeleton is gone. An x equal to the
    // launcher's counts as right.
    float bx = boss ? boss->transform().position().x : transform().position().x;
    return bx < LauncherPosition().x;
}

platform::GameObject* FiringScript::Create(const platform::TemplateRef& t, Vector3 offset) {
    platform::GameObject* o = Fire(*this, t, transform().position() + offset);
    // Counts only shots that were really created. The result can be null, which Later accepts, so
    // callers may pass it straight on.
    if (o) ++shots_;
    return o;
}

void FiringScript::Later(float seconds, platform::GameObject* o) {
    if (o) core::GameState::DestroyAfterPlaying(*o, seconds);
}

void FiringScript::DumpState(nlohmann::json& out) const {
    out["phase"] = phase_;
    out["distance"] = distance;
    out["shots"] = shots_;
}

// --- family 1 ---

void Ban::Start() {
    // Created once, before the sequence starts, and only when content names a template.
    if (!canvasTemplate.empty()) engine().Instantiate(canvasTemplate, transform().position());
    FiringScript::Start();
}

// The first shot comes after 0.5 seconds, then one every 0.5 + distance: with distance 3, at 0.5,
// 4 and 7.5.
platform::Task Ban::Cycle() {
    for (;;) {
        ShootAnimation("shoot");
        MC_FIRING_WAIT(0.5f);
        Create(ballBoss, {-0.6f, -0.5f, -5});
        MC_FIRING_WAIT(distance);
    }
}

// Uses fixed waits instead of distance: shots come at 4, 15 and 26 seconds, 11 apart.
platform::Task SpriteBan::Cycle() {
    for (;;) {
        MC_FIRING_WAIT(4);
        Create(ballBoss, {-0.6f, -0.5f, 0});
        MC_FIRING_WAIT(7);
    }
}

// --- family 2 ---

platform::Task Ban1::Cycle() {
    for (;;) {
        bool left = OnLeft();  // the offset follows the side the animation chose
        ShootAnimation(left ? "shoott" : "shootp");
        MC_FIRING_WAIT(0.5f);
        auto* shot = Create(ballBoss, left ? Vector3{-0.6f, -0.3f, -5} : Vector3{0.5f, -0.3f, -5});
        meta::Sound::PlayOther(Others::bossbienhinhban);
        Later(5, shot);
        MC_FIRING_WAIT(distance);
    }
}

platform::Task BanThuong::Cycle() {
    for (;;) {
        bool left = OnLeft();
        ShootAnimation(left ? "shoott" : "shootp");
        MC_FIRING_WAIT(0.5f);
        // The side picks the template here, not the offset, and below it also picks the lifetime:
        // 5 seconds for left, 4 for right.
        auto* shot = Create(left ? ballBossTrai : ballBossPhai, {});
        meta::Sound::PlayOther(Others::bosstrum);
        Later(left ? 5.0f : 4.0f, shot);
        MC_FIRING_WAIT(distance);
    }
}

// --- family 3 ---

void MiddleShooter::Start() {
    OwnSkeleton(*this, boss);
    // Read once, so a pace the spawner changes later is not followed.
    distance = SpawnerDistance();
    if (auto* s = boss.get()) s->SetAnimation(kShootTrack, "idle", true);
    phase_ = "firing";
    StartCoroutine(Cycle());
}

platform::Task MiddleShooter::Cycle() {
    for (;;) {
        // This wait adds to the one that closes the loop. With distance 2 and First::Fixed, the
        // first shot comes at 2.4 seconds and the rest 4.4 apart; with First::Random the gap
        // varies between 2.4 and 4.4.
        MC_FIRING_WAIT(first_ == First::Fixed ? distance : engine().random().Range(0.0f, distance));
        ShootAnimation("shoot");
        MC_FIRING_WAIT(0.4f);
        Create(ballBoss, offset_);
        meta::Sound::PlayOther(Others::Trungcannon);
        MC_FIRING_WAIT(distance);
    }
}

// Placed with the blockers, they take the spawner's pace; alone they keep their own.
float BanOGIua::SpawnerDistance() const {
    auto* s = ConChanHienRa::instance;
    return s ? s->distance : distance;
}
float BanOGIua1::SpawnerDistance() const {
    auto* s = HienThiConChanKorvaDiNgang::instance;
    return s ? s->distance : distance;
}
float BanOGIua2::SpawnerDistance() const {
    auto* s = HienThiConChanKorvaDidoc::instance;
    return s ? s->distance : distance;
}

// --- family 4 ---

platform::Task BanOTren3::Cycle() {
    for (;;) {
        // With maxcount 2, two volleys run before each laser, which sets count back to 0. With
        // maxcount 0 there are only lasers.
        if (count < maxcount) {
            phase_ = "volley";
            co_await Volley();
            // A co_return inside Volley ends just that inner task, so the outer loop has to check
            // again or it would carry on while disabled.
            if (!enabled()) co_return;
            // Volley already closes with a wait of the same length, so the pause between volleys
            // is twice distance.
            MC_FIRING_WAIT(distance);
        } else {
            co_await Laser();
            if (!enabled()) co_return;
            MC_FIRING_WAIT(distance);
        }
    }
}

platform::Task BanOTren3::Volley() {
    ShootAnimation("shoott");
    MC_FIRING_WAIT(0.1f);
    // Held by reference: the left shot may be gone (on the launcher, or down) before the
    // right one follows.
    platform::Ref<platform::GameObject> left;
    if (auto* o = Create(ballBossTrai, {-1.5f, 6, -2})) left = o->Self();
    meta::Sound::PlayOther(Others::traiphaiboss4);
    MC_FIRING_WAIT(3.3f);
    ShootAnimation("shootp");
    // A plain pointer is enough here because no wait lies between creating this shot and its last
    // use.
    auto* right = Create(ballBossPhai, {1.5f, 6, -5});
    meta::Sound::PlayOther(Others::traiphaiboss4);
    meta::Sound::PlayOther(Others::bosstrum);
    // The left shot's five seconds start only now, so it can last about 8.3 seconds in all. If it
    // is already gone, get() gives null and Later does nothing.
    Later(5, left.get());
    meta::Sound::PlayOther(Others::bosstrum);
    Later(5, right);
    count += 1;
    MC_FIRING_WAIT(distance);
}

platform::Task BanOTren2::Volley() {
    MC_FIRING_WAIT(0.3f);
    MC_FIRING_WAIT(1.2f);
    // Fires nothing but must still count, or Cycle would never reach the laser.
    count += 1;
    MC_FIRING_WAIT(distance);
}

platform::Task BanOTren3::Laser() {
    phase_ = "charging";
    auto* glide = MoveLaser::instance;
    // The glide's speed is kept in temp while it stands still; the small coroutine below puts it
    // back.
    temp = glide ? glide->speed : 0;
    if (glide) glide->speed = 0;
    if (auto* s = boss.get()) s->SetAnimation(kShootTrack, "caution", true);
    MC_FIRING_WAIT(1);
    if (auto* s = boss.get()) s->SetAnimation(kShootTrack, "shoot", false);
    MC_FIRING_WAIT(0.3f);
    phase_ = "laser";
    // Removed after 3 seconds, while ballLaser below gets no time limit from this script.
    Later(3, Create(BanBallLaser, {0, 1, -2}));
    Create(ballLaser, {0, 1.1f, -2});
    meta::Sound::PlayOther(Others::bangiuaboss4);
    count = 0;
    // Runs beside the six-second wait below, so the glide resumes after half a second. The script
    // is passed as a parameter because a coroutine keeps its parameters in its own frame, whereas
    // a capture would live in the temporary lambda and be gone after the first suspension.
    StartCoroutine([](BanOTren3* self) -> platform::Task {
        co_await core::GameState::WaitPlaying(0.5f);
        if (auto* g = MoveLaser::instance) g->speed = self->temp;
        if (auto* s = self->boss.get()) s->AddAnimation(kShootTrack, "idle", true, 0);
    }(this));
    MC_FIRING_WAIT(6);
}

void BanOTren3::DumpState(nlohmann::json& out) const {
    FiringScript::DumpState(out);
    out["count"] = count;
    out["maxcount"] = maxcount;
}

#undef MC_FIRING_WAIT

void RegisterFiringTypes(platform::ComponentRegistry& registry) {
    registry.Register<Ban>("Ban")
        .Field("ballBoss", &Ban::ballBoss)
        .Field("canvasTemplate", &Ban::canvasTemplate)
        .Field("boss", &Ban::boss)
        .Field("distance", &Ban::distance);
    // No distance field, since its Cycle waits fixed times.
    registry.Register<SpriteBan>("SpriteBan").Field("ballBoss", &SpriteBan::ballBoss);
    registry.Register<Ban1>("Ban1")
        .Field("ballBoss", &Ban1::ballBoss)
        .Field("boss", &Ban1::boss)
        .Field("distance", &Ban1::distance);
    registry.Register<BanThuong>("BanThuong")
        .Field("ballBossTrai", &BanThuong::ballBossTrai)
        .Field("ballBossPhai", &BanThuong::ballBossPhai)
        .Field("boss", &BanThuong::boss)
        .Field("distance", &BanThuong::distance);
    // The type_identity argument carries only a type, letting one lambda register the same fields
    // for every middle shooter. A field added here reaches all four.
    auto middle = [&](auto tag, const char* name) {
        using T = typename decltype(tag)::type;
        registry.Register<T>(name)
            .Field("vatcan", &T::vatcan)
            .Field("ballBoss", &T::ballBoss)
            .Field("boss", &T::boss)
            .Field("distance", &T::distance);
    };
    middle(std::type_identity<BanOGIua>{}, "BanOGIua");
    middle(std::type_identity<ConBossBanOGiua>{}, "ConBossBanOGiua");
    middle(std::type_identity<BanOGIua1>{}, "BanOGIua1");
    middle(std::type_identity<BanOGIua2>{}, "BanOGIua2");
    auto laser = [&](auto tag, const char* name) {
        using T = typename decltype(tag)::type;
        registry.Register<T>(name)
            .Field("ballBossTrai", &T::ballBossTrai)
            .Field("ballBossPhai", &T::ballBossPhai)
            .Field("ballLaser", &T::ballLaser)
            .Field("BanBallLaser", &T::BanBallLaser)
            .Field("boss", &T::boss)
            .Field("distance", &T::distance)
            .Field("maxcount", &T::maxcount)
            .Field("count", &T::count);
    };
    laser(std::type_identity<BanOTren3>{}, "BanOTren3");
    laser(std::type_identity<BanOTren2>{}, "BanOTren2");
}

}  // namespace bosses

namespace bosses {
namespace {
// The dem counters are static and outlive their scripts, so they are enrolled for reset.
const bool kFiringStaticsKept = platform::ProcessState::Keep(BanOGIua1::dem, BanOGIua2::dem);
}
}  // namespace bosses
