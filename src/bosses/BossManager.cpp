#include "bosses/BossManager.h"

#include <nlohmann/json.hpp>
#include <string>

#include "bosses/BaConBosss.h"
#include "chain/BossCounters.h"
#include "chain/Sphere.h"
#include "core/Scores.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "meta/Sound.h"
#include "meta/Timer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace bosses {

using platform::Vector3;
using Others = meta::Sound::Others;
constexpr auto BlackRuns = chain::BossCounters::Counter::BlackRuns;
constexpr auto IceBalls = chain::BossCounters::Counter::IceBalls;

namespace {
constexpr int kDeathBonus = core::Scores::BOSS_DEATH;
constexpr int kLifeTrack = 1;
constexpr float kContactEffectSeconds = 3;
constexpr float kCounterEffectSeconds = 2;
const Vector3 kContactEffectOffset{0, 0, -1};
const Vector3 kCounterEffectOffset{0.5f, 0.5f, -1};

}  // namespace

// --- shared ---

platform::SkeletonAnimation* BossLife::Skeleton() {
    // Falls back to a skeleton on this object when none was assigned, and stores it so later calls
    // and BodyPosition find it.
    if (!skeletonAnimation)
        if (auto* own = GetComponent<platform::SkeletonAnimation>())
            skeletonAnimation = own->Self<platform::SkeletonAnimation>();
    return skeletonAnimation.get();
}

// Being const, it doesn't run the fallback lookup, which is why HitEffect and TakeBody call
// Skeleton() first.
Vector3 BossLife::BodyPosition() const {
    if (auto* s = skeletonAnimation.get()) return s->transform().position();
    return transform().position();
}

void BossLife::Animate(const char* name, bool loop, bool andIdle) {
    auto* s = Skeleton();
    if (!s) return;
    s->SetAnimation(kLifeTrack, name, loop);
    if (andIdle) s->AddAnimation(kLifeTrack, "idle", true, 0);
}

void BossLife::HitEffect(Vector3 offset, float seconds) {
    if (explosion.empty()) return;
    Skeleton();
    if (auto* fx = engine().Instantiate(explosion, BodyPosition() + offset)) engine().DestroyAfterPlay(fx, seconds);
}

// The position is read before the destroy call. Without a skeleton the manager's own object is the
// body and is destroyed instead.
Vector3 BossLife::TakeBody() {
    Skeleton();
    Vector3 p = BodyPosition();
    platform::GameObject* body = skeletonAnimation ? &skeletonAnimation->gameObject() : &gameObject();
    engine().Destroy(body);
    return p;
}

bool BossLife::LevelDecided() {
    auto* driver = level::MainController::instance;
    return driver && (driver->completed() || driver->isWin);
}

bool BossLife::ClaimWin() {
    auto* driver = level::MainController::instance;
    if (!WinsTheLevel() || !driver || LevelDecided()) return false;
    driver->isWin = true;
    claimedWin_ = true;
    return true;
}

void BossLife::WinLevel() {
    Vector3 p = TakeBody();
    auto* driver = level::MainController::instance;
    // A level decided before this boss died keeps its result and its score.
    if (driver && !claimedWin_ && !ClaimWin()) return;
    auto* score = level::ScoreNumber::instance;
    if (driver) driver->GiveCompliment(p, kDeathBonus);
    // The bonus counts in the score the result reads, and comes back with the fliers.
    if (score) score->AddScore(kDeathBonus);
    if (driver) driver->OnComplete();
    if (score) score->AddScore(-kDeathBonus);
}

void BossLife::DumpState(nlohmann::json& out) const {
    out["lives"] = lives;
    out["maxlife"] = maxlife;
    out["dead"] = completed_;
}

// --- contact ---

bool ContactBoss::Counts(platform::Collider& other) const { return other.gameObject().CompareTag("Sphere"); }

void ContactBoss::OnTriggerEnter(platform::Collider& other) {
    // A decided level is out of the bosses' reach; a boss whose own death won it still
    // shows its hits while it dies.
    if (!Counts(other) || (LevelDecided() && !claimedWin_)) return;
    meta::Sound::PlayOther(Others::Trungboss);
    Animate("trungdan", false, true);
    meta::Sound::PlayOther(Others::trungboss2);
    HitEffect(kContactEffectOffset, kContactEffectSeconds);
    --lives;
}

void ContactBoss::Update() {
    if (lives > 0) return;
    // Back to "die" after any hit; left running otherwise, so its clip plays through.
    if (auto* s = Skeleton(); s && s->currentAnimation(kLifeTrack) != "die")
        s->SetAnimation(kLifeTrack, "die", DieLooping());
    if (dying_) return;
    dying_ = true;
    ClaimWin();
    meta::Timer::SchedulePlaying(*this, DeathDelay(), [this] {
        if (completed_) return;
        completed_ = true;
        Complete();
    });
}

void BossManager::Start() {
    maxlife = lives;
    if (auto* s = Skeleton()) s->AddAnimation(kLifeTrack, "idle", true, 0);
}
void BossManager::OnDestroy() { ClearInstance(); }

// The tag test comes first, then the marble's type; a tagged collider with no Sphere behind it is
// refused.
bool BossManagerDacBiet::Counts(platform::Collider& other) const {
    if (!ContactBoss::Counts(other)) return false;
    const chain::Sphere* marble = chain::Sphere::FromCollider(other);
    return marble && marble->type == chain::Sphere::Type::Thunder;
}
void BossManagerDacBiet::Start() {
    maxlife = lives;
    if (auto* s = Skeleton()) s->AddAnimation(kLifeTrack, "idle", true, 0);
}
void BossManagerDacBiet::OnDestroy() { ClearInstance(); }

// Skeleton() is called for its side effect, storing the fallback reference; no idle animation is
// queued here.
void BaBossManager1::Start() {
    maxlife = lives;
    Skeleton();
}
void BaBossManager1::OnDestroy() { ClearInstance(); }

// The last boss of a relay wins it; without a relay nothing reports the path.
bool BaBossManager1::WinsTheLevel() const {
    auto* relay = BaConBosss::instance;
    return relay && relay->soBoss <= 1;
}

void BaBossManager1::Complete() {
    Vector3 p = TakeBody();
    auto* driver = level::MainController::instance;
    auto* score = level::ScoreNumber::instance;
    // A level decided meanwhile pays nothing more; the relay still moves on.
    const bool pays = !driver || claimedWin_ || !LevelDecided();
    if (driver && pays) driver->GiveCompliment(p, kDeathBonus);
    if (score && pays) score->AddScore(kDeathBonus);
    // The relay reports its last boss as a completed path 2 s on; the win itself was
    // marked when that boss died.
    if (auto* relay = BaConBosss::instance) relay->ChangeBoss();
    if (score && pays) score->AddScore(-kDeathBonus);
}

// --- counter ---

void CounterBoss::Update() {
    // Once the level is decided the counter may go on falling; the boss no longer follows.
    if (completed_ || LevelDecided()) return;
    const int c = Counter();
    if (c < lives) {
        Follow(c);
        meta::Sound::PlayOther(Others::trungbossbienhinh);
        Animate("trungdan", false, true);
        HitEffect(kCounterEffectOffset, kCounterEffectSeconds);
        LogHit(c);
    }
    if (lives <= 0) {
        completed_ = true;
        ClaimWin();
        Complete();
    }
}

// Called after Follow, so the number logged is the life left after the hit.
void CounterBoss::LogHit(int) const { platform::Log::Info(std::to_string(lives)); }

void CounterBoss::DumpState(nlohmann::json& out) const {
    BossLife::DumpState(out);
    out["counter"] = Counter();
}

void BossManager2::Awake() {
    SetInstance();
    chain::BossCounters::Set(BlackRuns, lives);
}
void BossManager2::Start() {
    maxlife = lives;
    meta::Sound::PlayOther(Others::boss2xuathien);
    Animate("hello", false, true);
}
void BossManager2::OnDestroy() { ClearInstance(); }
int BossManager2::Counter() const { return chain::BossCounters::Get(BlackRuns); }

void BossManager3::Awake() {
    SetInstance();
    chain::BossCounters::Set(IceBalls, lives);
}
void BossManager3::Start() {
    maxlife = lives;
    meta::Sound::PlayOther(Others::boss2xuathien);
    Animate("hello", false, true);
}
void BossManager3::OnDestroy() { ClearInstance(); }
int BossManager3::Counter() const { return chain::BossCounters::Get(IceBalls); }
void BossManager3::LogHit(int counter) const {
    platform::Log::Info(std::to_string(counter));
    platform::Log::Info(std::to_string(lives));
}

void BaBossManager2::Awake() {
    SetInstance();
    chain::BossCounters::Set(BlackRuns, lives);
}
void BaBossManager2::Start() {
    maxlife = lives;
    Skeleton();
    meta::Sound::PlayOther(Others::boss2xuathien);
}
void BaBossManager2::OnDestroy() { ClearInstance(); }
int BaBossManager2::Counter() const { return chain::BossCounters::Get(BlackRuns); }
void BaBossManager2::Follow(int) { --lives; }

bool BaBossManager2::WinsTheLevel() const {
    auto* relay = BaConBosss::instance;
    return relay && relay->soBoss <= 1;
}

// The position is saved before the relay moves on, so the fliers still start where this boss
// stood.
void BaBossManager2::Complete() {
    Vector3 p = TakeBody();
    if (auto* relay = BaConBosss::instance) relay->ChangeBoss();
    // The fliers pay the bonus. Nothing reads the score here (the relay goes on), so the
    // bonus is not added at once as well: that would pay this boss twice.
    if (auto* driver = level::MainController::instance) driver->GiveCompliment(p, kDeathBonus);
}

// --- registration ---

namespace {
// maxlife is left out because each manager's Start copies it from lives.
template <class T>
void RegisterLife(platform::ComponentRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .Field("skeletonAnimation", &T::skeletonAnimation)
        .Field("lives", &T::lives)
        .Field("explosion", &T::explosion);
}
}  // namespace

void RegisterLifeTypes(platform::ComponentRegistry& registry) {
    RegisterLife<BossManager>(registry, "BossManager");
    RegisterLife<BossManager2>(registry, "BossManager2");
    RegisterLife<BossManager3>(registry, "BossManager3");
    RegisterLife<BossManagerDacBiet>(registry, "BossManagerDacBiet");
    RegisterLife<BaBossManager1>(registry, "BaBossManager1");
    RegisterLife<BaBossManager2>(registry, "BaBossManager2");
}

}  // namespace bosses
