/*
 * Flies boss projectiles in three families: straight, curving and homing. In each, Start takes a
 * target, Update moves the shot in play time until its end condition, and a trigger contact with
 * the right tag destroys it, sometimes leaving an effect. Constructor arguments select the
 * variant, so the named types carry no logic of their own. Targets come from the launcher's
 * position or, for the kunai, from a chain marble. Some straight kinds and the curving shots share
 * the flight speed held by the HienBoss2Tay instance.
 */
#include "bosses/Projectiles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "bosses/BossBienHinh.h"
#include "bosses/Firing.h"
#include "bosses/HienBoss2Tay.h"
#include "bosses/MoveNgang.h"
#include "core/GameState.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "shooting/UIEvent.h"

namespace bosses {

using platform::Quaternion;
using platform::Vector3;

namespace {
constexpr const char* kLauncherTag = "Cannon";
constexpr float kCurveStep = 0.05f;   // of drift per frame
constexpr float kCurveLeftEdge = -5;  // a curving shot past this is gone
constexpr float kKunaiEdgeX = 3, kKunaiEdgeY = 4;

// Zero when no HienBoss2Tay exists; shots on the shared speed then do not advance.
float SharedFlightSpeed() {
    auto* h = HienBoss2Tay::instance;
    return h ? h->speed : 0;
}
// The slow spin every projectile has: one degree per second about the view axis.
void Spin(platform::Transform& t) { t.Rotate({0, 0, core::GameState::PlayDeltaTime()}); }
}  // namespace

Vector3 LauncherPosition() {
    auto* ui = shooting::UIEvent::instance;
    return ui ? ui->transform().position() : Vector3{};
}

void ShowEffect(platform::Engine& engine, const platform::TemplateRef& effect, Vector3 at, float seconds) {
    if (effect.empty()) return;
    if (auto* o = engine.Instantiate(effect, at)) engine.DestroyAfterPlay(o, seconds);
}

// --- straight ---

namespace {
// Fixed settings of one kind, looked up when needed rather than stored on the shot. The shot's
// public speed field plays no part in them.
struct StraightRow {
    float speed;          // units per second; negative: the shared boss flight speed
    bool targetZ;         // aims at the launcher's z too
    bool follows;         // re-aims at the launcher every frame
    float effectSeconds;  // how long the hit effect stays; 0: no effect
    bool logsHit;
};
StraightRow Row(StraightShot::Kind k) {
    using K = StraightShot::Kind;
    switch (k) {
        case K::Ball: return {2, false, false, 0, true};
        case K::BallSprite: return {2, false, false, 2, false};
        case K::BallLaser: return {10, false, false, 2, false};
        case K::Ball1: return {-1, true, false, 0, true};
        case K::BallThuong: return {-1, true, true, 1, false};
    }
    // Reached only by a value outside the enum; the zeroed row means no speed, no following and no
    // effect.
    return {};
}
}  // namespace

// A negative row speed is a marker, not a velocity: Ball returns 2, while the -1 of BallThuong
// returns what HienBoss2Tay holds at the time of the call. A change of the shared speed therefore
// reaches shots already in flight.
float StraightShot::FlightSpeed() const {
    float s = Row(kind_).speed;
    return s < 0 ? SharedFlightSpeed() : s;
}

void StraightShot::Start() {
    Vector3 l = LauncherPosition();
    x = l.x;
    y = l.y;
    // Kinds that do not aim at the launcher's depth head for the plane z = 0.
    z = Row(kind_).targetZ ? l.z : 0;
    u = l.x;
    v = l.y;
}

void StraightShot::Update() {
    if (core::GameState::Held()) return;  // it flies in play time
    const StraightRow row = Row(kind_);
    // Ball1 refreshes u and v too, but only a following kind steers by them; Ball1 keeps flying to
    // the x, y and z taken in Start.
    if (row.follows || kind_ == Kind::Ball1) {
        Vector3 l = LauncherPosition();
        u = l.x;
        v = l.y;
    }
    Vector3 to = row.follows ? Vector3{u, v, z} : Vector3{x, y, z};
    // The step stops at the target instead of passing it, which the equality test below relies on.
    // Ball, at 2 units per second, covers 0.04 units in a 0.02 second frame.
    Vector3 p = Vector3::MoveTowards(transform().position(), to, FlightSpeed() * core::GameState::PlayDeltaTime());
    transform().SetPosition(p);
    // Arrival is an exact match of the height it was aimed at when it was fired.
    if (p.y == y) {
        engine().Destroy(&gameObject());
        return;
    }
    Spin(transform());
}

void StraightShot::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(kLauncherTag)) return;
    const StraightRow row = Row(kind_);
    // Members are still read after this call, so the destruction must not take effect before the
    // handler returns.
    engine().Destroy(&gameObject());
    if (row.logsHit) platform::Log::Info("Va Cham voi Canon");
    if (row.effectSeconds > 0) {
        // A following shot leaves its effect where the launcher is now, the others at the point
        // they were aimed at. Either way the effect is drawn at z = -1.
        Vector3 at = row.follows ? LauncherPosition() : Vector3{x, y, 0};
        ShowEffect(engine(), CryEmo, {at.x, at.y, -1}, row.effectSeconds);
    }
}

void StraightShot::DumpState(nlohmann::json& out) const {
    // Indexed by the enum value, so the order must match Kind.
    static const char* const kNames[] = {"Ball", "BallSprite", "BallLaser", "Ball1", "BallThuong"};
    out["kind"] = kNames[static_cast<int>(kind_)];
    out["target"] = {x, y, z};
    out["speed"] = FlightSpeed();
}

// --- curving ---

void CurvingShot::Start() {
    Vector3 l = LauncherPosition();
    x = l.x;
    y = l.y;
    z = l.z;
    // The shot's own height is the fallback when the boss it should measure from, or that boss's
    // skeleton, is not there.
    v = transform().position().y;
    if (transforming_) {
        if (auto* b = BossBienHinhThuong::instance)
            if (auto* s = b->skeletonAnimation.get()) v = s->transform().position().y;
    } else if (auto* shooter = BanThuong::instance) {
        if (auto* s = shooter->boss.get()) v = s->transform().position().y;
    }
    // A boss at height 3 and a launcher at -4 put the turn at -0.5.
    k = (v + y) / 2;
}

void CurvingShot::Update() {
    if (core::GameState::Held()) return;  // it flies in play time
    Vector3 p = transform().position();
    bool above = p.y > k;
    // Right-hand shots lean left while high and come back right below the turn.
    float step = above ? -kCurveStep : kCurveStep;
    // The drift accumulates. A right-hand shot that spends 40 frames above the turn reaches i =
    // -2, then gains 0.05 per frame below it; a leftward shot gets the opposite signs.
    i += leftward_ ? -step : step;
    // Only the aim's x drifts. Its height stays at y, so the shot keeps descending to the
    // launcher's level while the path bends.
    p = Vector3::MoveTowards(p, {x + i, y, z}, SharedFlightSpeed() * core::GameState::PlayDeltaTime());
    transform().SetPosition(p);
    if (p.y == y || p.x < kCurveLeftEdge) {
        engine().Destroy(&gameObject());
        return;
    }
    Spin(transform());
}

void CurvingShot::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(kLauncherTag)) return;
    engine().Destroy(&gameObject());
    // The effect goes to the launcher's position at the time the shot was created, without the
    // drift.
    ShowEffect(engine(), CryEmo, {x, y, -1}, 1);
}

void CurvingShot::DumpState(nlohmann::json& out) const {
    out["kind"] = leftward_ ? (transforming_ ? "BallParabolTraiBienHinh" : "BallParabolTrai")
                            : (transforming_ ? "BallParabolPhaiBienHinh" : "BallParabolPhai");
    out["target"] = {x + i, y, z};
    out["drift"] = i;
    out["turnHeight"] = k;
}

// --- homing ---

void HomingShot::Start() {
    if (kind_ == Kind::Kunai) {
        // With no marble to pick, TargetPosition keeps the value it already had and the kunai
        // flies at that.
        if (auto pick = PickChainMarble(ChainMarblePositions())) TargetPosition = *pick;
        position = TargetPosition;
    } else {
        Vector3 l = LauncherPosition();
        x = l.x;
        y = l.y;
        z = l.z;
        TargetPosition = l;
    }
    auto& rnd = engine().random();
    float rx = rnd.Range(SpreadMin.x, SpreadMax.x);
    float ry = rnd.Range(SpreadMin.y, SpreadMax.y);
    float rz = rnd.Range(SpreadMin.z, SpreadMax.z);
    // Draws of (10, 20, 30) give (0.1, -0.2, 0.3) for SkullPhai and (-0.1, -0.2, -0.3) for the
    // other kinds, so the two skulls part sideways. The vector is normalized below, so the 0.01
    // does not alter the direction.
    Vector3 s = kind_ == Kind::SkullPhai ? Vector3{rx, -ry, rz} * 0.01f : Vector3{-rx, -ry, -rz} * 0.01f;
    platform::Transform& t = transform();
    Vector3 facing = t.forward() * s.z + t.right() * s.x + t.up() * s.y;
    // A zero spread keeps the facing it was created with.
    if (facing.SqrMagnitude() > 0) t.SetRotation(Quaternion::LookRotation(facing.Normalized()));
}

void HomingShot::Update() {
    if (core::GameState::Held()) return;  // it flies in play time
    float dt = core::GameState::PlayDeltaTime();
    platform::Transform& t = transform();
    // With the default 3 and 3, the factor is 6 after one second; a 0.02 second frame then turns
    // the shot 0.12 of the way to the target. The cap at 1 keeps a long frame from turning it past
    // the target.
    DampingStart += DampingSpeed * dt;
    Vector3 toTarget = TargetPosition - t.position();
    // On the target itself there is no direction to look in, so the rotation is left as it is.
    if (toTarget.SqrMagnitude() > 0)
        t.SetRotation(Quaternion::Lerp(t.rotation(), Quaternion::LookRotation(toTarget.Normalized()),
                                       std::min(dt * DampingStart, 1.0f)));
    // The shot moves along its facing, not straight at the target, which is what makes the path
    // curve. Turning comes first so that this frame's move uses the new facing.
    Vector3 p = t.position() + t.forward() * (Speed * dt);
    t.SetPosition(p);
    // A homing path need not land exactly on the launcher's height, so skulls end at or below it
    // rather than on equality. The kunai never sets y and is bounded by the board edges instead.
    bool gone = kind_ == Kind::Kunai
                    ? (p.x >= kKunaiEdgeX || p.y >= kKunaiEdgeY || p.x <= -kKunaiEdgeX || p.y <= -kKunaiEdgeY)
                    : p.y <= y;
    if (gone) engine().Destroy(&gameObject());
}

void HomingShot::OnTriggerEnter(platform::Collider& other) {
    // The kunai passes through the launcher and ends on a marble, leaving no effect.
    if (kind_ == Kind::Kunai) {
        if (other.CompareTag("Sphere")) engine().Destroy(&gameObject());
        return;
    }
    if (!other.CompareTag(kLauncherTag)) return;
    // Read again because the launcher may have moved since Start; the effect belongs where it is
    // now.
    Vector3 l = LauncherPosition();
    x = l.x;
    y = l.y;
    engine().Destroy(&gameObject());
    ShowEffect(engine(), CryEmo, {x, y, -1}, 2);
    platform::Log::Info("Va Cham voi Canon");
}

void HomingShot::DumpState(nlohmann::json& out) const {
    // Same order as Kind, whose value is the index.
    static const char* const kNames[] = {"BallSkullPhai1", "BallSkullTrai1", "BallBossKunai1"};
    out["kind"] = kNames[static_cast<int>(kind_)];
    out["target"] = {TargetPosition.x, TargetPosition.y, TargetPosition.z};
    out["damping"] = DampingStart;
}

namespace {
// The effect flag is set for the kinds whose row has effect seconds, and full for those whose row
// aims at the launcher's z. Keep these arguments in step with Row.
template <class T>
void RegisterStraight(platform::ComponentRegistry& r, const char* name, bool effect, bool full) {
    auto b = r.Register<T>(name);
    if (effect) b.Field("CryEmo", &T::CryEmo);
    b.Field("x", &T::x).Field("y", &T::y).Field("speed", &T::speed);
    if (full) b.Field("z", &T::z).Field("u", &T::u).Field("v", &T::v);
}
// Start overwrites k but leaves i alone, so a value given to i is where the drift begins.
template <class T>
void RegisterCurving(platform::ComponentRegistry& r, const char* name) {
    r.Register<T>(name)
        .Field("CryEmo", &T::CryEmo)
        .Field("i", &T::i)
        .Field("k", &T::k)
        .Field("buoctang", &T::buoctang);
}
// Start replaces TargetPosition for the skulls, and for the kunai whenever a marble is found.
template <class T>
void RegisterHoming(platform::ComponentRegistry& r, const char* name) {
    r.Register<T>(name)
        .Field("TargetPosition", &T::TargetPosition)
        .Field("CryEmo", &T::CryEmo)
        .Field("DampingStart", &T::DampingStart)
        .Field("DampingSpeed", &T::DampingSpeed)
        .Field("Speed", &T::Speed)
        .Field("SpreadMin", &T::SpreadMin)
        .Field("SpreadMax", &T::SpreadMax);
}
}  // namespace

// Each name here equals the kind that the type's DumpState writes, so a rename has to be made in
// both places.
void RegisterProjectileTypes(platform::ComponentRegistry& registry) {
    RegisterStraight<Ball>(registry, "Ball", false, false);
    RegisterStraight<BallSprite>(registry, "BallSprite", true, false);
    RegisterStraight<BallLaser>(registry, "BallLaser", true, false);
    RegisterStraight<Ball1>(registry, "Ball1", false, true);
    RegisterStraight<BallThuong>(registry, "BallThuong", true, true);
    RegisterCurving<BallParabolPhai>(registry, "BallParabolPhai");
    RegisterCurving<BallParabolTrai>(registry, "BallParabolTrai");
    RegisterCurving<BallParabolPhaiBienHinh>(registry, "BallParabolPhaiBienHinh");
    RegisterCurving<BallParabolTraiBienHinh>(registry, "BallParabolTraiBienHinh");
    RegisterHoming<BallSkullPhai1>(registry, "BallSkullPhai1");
    RegisterHoming<BallSkullTrai1>(registry, "BallSkullTrai1");
    RegisterHoming<BallBossKunai1>(registry, "BallBossKunai1");
}

}  // namespace bosses
