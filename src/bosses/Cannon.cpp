/*
 * Stuns and slows the launcher when a tagged projectile touches it, and completes the level when
 * the goal count reaches zero. Cannon keeps its own clock of play time and stores the due time of
 * every block and slow in two lists. Update advances the clock, drops the timers that are due,
 * writes canShoot or tocBan back to the shared BallShooter, and then redraws frost, shiver and
 * sign from that state. CannonMount puts the Cannon on the UIEvent object, and MucTieu works apart
 * from both as the goal counter.
 */
#include "bosses/Cannon.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "bosses/Projectiles.h"
#include "core/GameState.h"
#include "level/MainController.h"
#include "meta/GetCanonData.h"
#include "meta/Sound.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "shooting/BallShooter.h"
#include "shooting/UIEvent.h"

namespace bosses {

namespace {
constexpr float kOpeningStun = 3;  // the launcher wakes unable to fire
// Assigned to tocBan, not multiplied into it, so a second slow during the first leaves the factor
// at 0.3.
constexpr float kSlowFactor = 0.3f;
constexpr double kDueSlack = 1e-6;  // frame times add up with rounding
constexpr int kLookTrack = 1;
// How the stunned launcher looks: frosted grey-blue, shivering sideways.
constexpr platform::Color kStunTint{0.55f, 0.68f, 0.85f, 1};
constexpr float kShiver = 0.045f;  // world units
constexpr float kShiverHz = 18;
// The opening sign: above the launcher's marble, clear of the holes at its sides.
constexpr platform::Vector3 kGetReadyOffset{0, 1.55f, -0.6f};
constexpr float kGetReadyFont = 0.42f;  // world units
constexpr platform::Color kGetReadyColor{0.85f, 0.95f, 1, 1};

// Appends the number in GetCanonData::i to an animation stem: with i = 2, "idle" becomes "idle2".
std::string Look(const char* stem) { return stem + std::to_string(meta::GetCanonData::i); }

// Looked up afresh on every call; null when the launcher, its skeleton or the sprite renderer is
// absent, so callers must check.
platform::SpriteRenderer* LauncherBody() {
    auto* shooter = shooting::BallShooter::instance;
    if (!shooter) return nullptr;
    auto* s = shooter->skeletonAnimation.get();
    return s ? s->GetComponent<platform::SpriteRenderer>() : nullptr;
}

// Searches the whole list because due times are not in order: hits carry different durations, so a
// later hit can be due first. Callers test for an empty list themselves, since 0 here is no real
// due time.
double Earliest(const std::vector<double>& due) {
    return due.empty() ? 0 : *std::min_element(due.begin(), due.end());
}
}  // namespace

void Cannon::Start() {
    auto* shooter = shooting::BallShooter::instance;
    if (!shooter) return;
    // This is the speed that Update and Release put back after a slow.
    iSpeed = shooter->tocBan;
    if (auto* body = LauncherBody()) {
        // ShowStun offsets the shiver from this fixed x, so the body cannot drift.
        bodyRestX_ = body->transform().localPosition().x;
        // Beside the body, not under it: the body's animation would repaint it as the body.
        platform::GameObject* holder = body->gameObject().parent();
        auto& f = engine().CreateObject("StunFrost", holder);
        platform::Vector3 at = body->transform().localPosition();
        f.transform().SetLocalPosition({at.x, at.y, at.z - 0.02f});
        auto& r = f.AddComponent<platform::SpriteRenderer>();
        r.sprite = "launcher_frost";
        r.size = {1.5f, 1.5f};
        r.sortingOrder = body->sortingOrder + 1;
        // Hidden until ShowStun switches it on.
        f.SetActive(false);
        frost_ = f.Self();
    }
    auto& sign = engine().CreateObject("GetReady", &gameObject());
    sign.transform().SetPosition(transform().position() + kGetReadyOffset);
    auto& text = sign.AddComponent<platform::TextMesh>();
    text.fontSize = kGetReadyFont;
    text.color = kGetReadyColor;
    text.sortingOrder = 21;
    // A dark plate under the words, so the track behind does not cross them.
    auto& plate = engine().CreateObject("Plate", &sign);
    plate.transform().SetPosition(sign.transform().position() + platform::Vector3{0, 0, 0.05f});
    auto& back = plate.AddComponent<platform::SpriteRenderer>();
    back.sprite = "rounded_rect";
    back.size = {3.3f, 0.72f};
    back.color = {0.05f, 0.08f, 0.16f, 0.78f};
    back.sortingOrder = 20;
    getReady_ = sign.Self();
    // The sign and the block end at the same moment, so the countdown runs out as the launcher is
    // freed.
    openingEnd_ = now_ + kOpeningStun;
    Block(kOpeningStun);
    ShowOpening();
}

std::string Cannon::GetReadyText() const {
    auto* shooter = shooting::BallShooter::instance;
    const double left = openingEnd_ - now_;
    // A launcher freed before the countdown ends loses the words at once.
    if (left <= kDueSlack || (shooter && shooter->canShoot)) return {};
    // Rounds up, so 2.4 seconds left reads 3. Taking the slack off first keeps a rounding
    // remainder such as 2.0000001 at 2 instead of jumping to 3.
    return "Get ready! " + std::to_string(static_cast<int>(std::ceil(left - kDueSlack)));
}

void Cannon::ShowOpening() {
    auto* sign = getReady_.get();
    if (!sign) return;
    const std::string words = GetReadyText();
    sign->SetActive(!words.empty());
    if (auto* text = sign->GetComponent<platform::TextMesh>()) text->text = words;
}

// Sets colour and position in full on every call, so calling it with false is enough to undo the
// stunned look.
void Cannon::ShowStun(bool stunned) {
    if (auto* f = frost_.get()) f->SetActive(stunned);
    auto* body = LauncherBody();
    if (!body) return;
    body->color = stunned ? kStunTint : platform::Color::White();
    platform::Vector3 p = body->transform().localPosition();
    // The sine runs on now_, so the shiver follows play time. At now_ = 1/72 its argument is 18 *
    // 2 * pi / 72 = pi/2, which gives the full 0.045 to the side.
    p.x = bodyRestX_ + (stunned ? kShiver * static_cast<float>(std::sin(now_ * kShiverHz * 2 * platform::kPi64)) : 0);
    body->transform().SetLocalPosition(p);
}

// Adds a timer and leaves earlier ones alone. Blocks of 3 seconds made at 10 and 12 are due at 13
// and 15: the launcher is freed at 13, and the timer at 15 merely frees it again.
void Cannon::Block(float seconds) {
    if (auto* shooter = shooting::BallShooter::instance) shooter->canShoot = false;
    reenable_.push_back(now_ + seconds);
}

void Cannon::Slow(float seconds) {
    if (auto* shooter = shooting::BallShooter::instance) shooter->tocBan = kSlowFactor;
    speedBack_.push_back(now_ + seconds);
}

void Cannon::Update() {
    // The clock moves first, so timers are judged by this frame's time.
    now_ += core::GameState::PlayDeltaTime();
    auto* shooter = shooting::BallShooter::instance;
    // Every pending timer that is due runs; each re-enable frees the launcher, even while a
    // later hit's own timer is still pending.
    auto run = [&](std::vector<double>& due, auto&& action) {
        auto it = std::remove_if(due.begin(), due.end(), [&](double d) { return d <= now_ + kDueSlack; });
        if (it != due.end()) {
            // Due timers are dropped even without a launcher, and the action runs once however
            // many fell due together.
            due.erase(it, due.end());
            if (shooter) action(*shooter);
        }
    };
    run(reenable_, [](shooting::BallShooter& s) { s.canShoot = true; });
    run(speedBack_, [this](shooting::BallShooter& s) { s.tocBan = iSpeed; });

    // Needs a pending timer as well as canShoot being false, so a launcher blocked without a timer
    // from here keeps its plain look.
    ShowStun(shooter && !shooter->canShoot && !reenable_.empty());
    ShowOpening();
}

void Cannon::OnTriggerEnter(platform::Collider& other) {
    auto* shooter = shooting::BallShooter::instance;
    auto* skeleton = shooter ? shooter->skeletonAnimation.get() : nullptr;
    const bool stuns = std::any_of(kLauncherHits.begin(), kLauncherHits.end(),
                                   [&](const LauncherHit& hit) { return other.CompareTag(hit.tag); });
    // Other colliders leave before the animation, the timers and the sound.
    if (!stuns) return;
    if (skeleton) {
        // The hit animation plays once, and the looping idle queued behind it takes over.
        skeleton->SetAnimation(kLookTrack, Look("dongbang"), false);
        skeleton->AddAnimation(kLookTrack, Look("idle"), true, 0);
    }
    // Every row whose tag matches starts its own timers; the slow is skipped for rows without slow
    // seconds.
    for (const LauncherHit& hit : kLauncherHits) {
        if (!other.CompareTag(hit.tag)) continue;
        if (hit.slowSeconds > 0) Slow(hit.slowSeconds);
        Block(hit.blockSeconds);
    }
    meta::Sound::PlayOther(meta::Sound::Others::cannonxuathien, 0.5f);
}

void Cannon::Release() {
    // Its timers die with it; whatever was pending must not leave the launcher stuck.
    auto* shooter = shooting::BallShooter::instance;
    // Restores only what a pending timer would have restored. If OnDestroy follows OnDisable, the
    // second call finds both lists empty and leaves canShoot and tocBan alone.
    if (shooter && !reenable_.empty()) shooter->canShoot = true;
    if (shooter && !speedBack_.empty()) shooter->tocBan = iSpeed;
    reenable_.clear();
    speedBack_.clear();
    // Leaves no time on the countdown, so ShowOpening below hides the sign.
    openingEnd_ = now_;
    ShowStun(false);
    ShowOpening();
}

void Cannon::OnDisable() { Release(); }
void Cannon::OnDestroy() { Release(); }

float Cannon::StunLeft() const {
    // An earlier hit's re-enable frees the launcher while a later one's is still pending:
    // then it may fire, and nothing is left of the stun.
    auto* shooter = shooting::BallShooter::instance;
    if (reenable_.empty() || (shooter && shooter->canShoot)) return 0;
    return static_cast<float>(Earliest(reenable_) - now_);
}
// Uses the earliest due time because Update restores full speed at the first one, even with later
// slows pending.
float Cannon::SlowLeft() const { return speedBack_.empty() ? 0 : static_cast<float>(Earliest(speedBack_) - now_); }

void Cannon::DumpState(nlohmann::json& out) const {
    auto* shooter = shooting::BallShooter::instance;
    out["canShoot"] = shooter ? shooter->canShoot : true;
    out["tocBan"] = shooter ? shooter->tocBan : iSpeed;
    out["iSpeed"] = iSpeed;
    out["stunLeft"] = StunLeft();
    out["slowLeft"] = SlowLeft();
}

// --- CannonMount ---

void CannonMount::Start() {
    auto* ui = shooting::UIEvent::instance;
    // A second Cannon on the same object would start its own timers for the same touches.
    if (!ui || ui->GetComponent<Cannon>()) return;
    ui->gameObject().AddComponent<Cannon>();
}

// --- MucTieu ---

void MucTieu::Awake() {
    // The object is published twice, as the MucTieu singleton and as the GoalCounter; OnDestroy
    // has to clear both.
    platform::Singleton<MucTieu>::SetInstance();
    chain::GoalCounter::SetInstance();
}
// GoalActive stays false until key is set here, and again after OnDestroy resets it.
void MucTieu::Start() { key = 1; }
void MucTieu::OnDestroy() {
    platform::Singleton<MucTieu>::ClearInstance();
    chain::GoalCounter::ClearInstance();
    key.reset();
}

bool MucTieu::GoalActive() const { return key.has_value() && IsMucTieu && gameObject().activeInHierarchy(); }

void MucTieu::TrackGoal(int remaining) {
    // Stored before the early returns, so GoalCount reports the latest number even when nothing
    // else happens.
    Muctieu = remaining;
    if (remaining != 0) return;
    auto* driver = level::MainController::instance;
    // Every marble checks every frame; the level ends once.
    if (!driver || driver->completed() || driver->isWin) return;
    // Set before OnComplete, so a call to TrackGoal made during it returns at the check above.
    driver->isWin = true;
    driver->OnComplete();
}

void MucTieu::DumpState(nlohmann::json& out) const {
    out["IsMucTieu"] = IsMucTieu;
    out["Muctieu"] = Muctieu;
    out["key"] = key ? nlohmann::json(*key) : nlohmann::json(nullptr);
}

namespace {
// key is static and outlives any one MucTieu, so it is enrolled for reset; the constant exists to
// make that call during static initialisation.
const bool kGoalKeyKept = platform::ProcessState::Keep(MucTieu::key);
}

void RegisterCannonTypes(platform::ComponentRegistry& registry) {
    // With a launcher present, a value given here for iSpeed lasts until Start, which replaces it
    // with the launcher's own tocBan.
    registry.Register<Cannon>("Cannon").Field("iSpeed", &Cannon::iSpeed);
    registry.Register<CannonMount>("CannonMount");
    registry.Register<MucTieu>("MucTieu").Field("IsMucTieu", &MucTieu::IsMucTieu).Field("Muctieu", &MucTieu::Muctieu);
}

}  // namespace bosses
