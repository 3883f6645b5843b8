#include "chain/Sphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "chain/BossCounters.h"
#include "chain/PathGeometry.h"
#include "chain/PlayHooks.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"

namespace chain {

using platform::Mathf::Approximately;
using platform::Vector3;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(Sphere::a, Sphere::target, Sphere::launcherDirection,
    ContactRules::installed);

namespace {
// Far above the rounding of speed arithmetic, far below any speed a level runs at.
constexpr float kSpeedTolerance = 1e-5f;
// How near the first waypoint a head counts as standing at the entry: a rolling head
// steps past the point and back, up to a frame's travel.
constexpr float kEntryReach = 0.26f;
const std::vector<Vector3> kNoWaypoints;
// Shadows fall to the lower right of their ball.
constexpr Vector3 kShadowOffset{0.07f, -0.07f, 0};
// Ice covers and effects stand in front of their ball (z points away from the viewer).
constexpr float kIceCoverLift = 0.27f;
constexpr float kBreakIceFxLift = 0.3f;
constexpr float kBreakIceFxSeconds = 1.0f;
constexpr float kExplodeSeconds = 0.4f;
// Degrees per world unit travelled along the path, and the fixed spins.
constexpr float kRollDegrees = -160.0f;
constexpr float kJoiningSpinDegrees = -200.0f;
constexpr float kPreparingRollSpeed = 500.0f;
constexpr float kFlyingRollSpeed = 200.0f;
// A new wave's head rolls in at this speed and slows down to the level speed.
constexpr float kRollInSpeed = 4.0f;
// Arc length between the two neighbours of a joining ball once its gap is open.
constexpr float kJoinedGap = 1.014f;

bool Rolls(Sphere::Type t) {
    return t != Sphere::Type::Pusher && t != Sphere::Type::Bomb && t != Sphere::Type::BombTime;
}

// Euler angles (x, y, 0) in degrees as Quaternion::Euler makes them, without the z turn.
platform::Quaternion EulerXY(float xDeg, float yDeg) {
    constexpr float kHalf = std::numbers::pi_v<float> / 360.0f;
    float sx = std::sin(xDeg * kHalf), cx = std::cos(xDeg * kHalf);
    float sy = std::sin(yDeg * kHalf), cy = std::cos(yDeg * kHalf);
    // (0, sy, 0, cy) * (sx, 0, 0, cx)
    return {cy * sx, sy * cx, -sy * sx, cy * cx};
}

// Transform::Rotate in world space, reading the parent's rotation once and normalising
// once: it runs for every marble every frame.
void RotateWorld(platform::Transform& t, platform::Quaternion q) {
    platform::Transform* p = t.parent();
    platform::Quaternion pr = p ? p->rotation() : platform::Quaternion{};
    if (pr == platform::Quaternion{}) {
        t.SetLocalRotation((q * t.localRotation()).Normalized());
        return;
    }
    t.SetLocalRotation((pr.Inverse() * (q * (pr * t.localRotation()))).Normalized());
}

void SetSprite(platform::GameObject& o, const std::string& sprite) {
    if (auto* r = o.GetComponent<platform::SpriteRenderer>()) r->sprite = sprite;
}
}  // namespace

bool Sphere::SameSpeed(float a, float b) {
    return std::fabs(a - b) <= kSpeedTolerance || Approximately(a, b);
}

// --- links ---

void Sphere::SetDirection(int d) {
    // Heading for the hole again: this ball's roll-back is over.
    if (d > 0) reversal.reset();
    if (d == _direction) return;
    _direction = d;
    OnDirectionChanged();
}

void Sphere::SetLeader(Sphere* s) {
    _leader = s ? s->Self<Sphere>() : platform::Ref<Sphere>();
    if (s) s->_follower = Self<Sphere>();
}

void Sphere::SetFollower(Sphere* s) {
    _follower = s ? s->Self<Sphere>() : platform::Ref<Sphere>();
    if (s) s->_leader = Self<Sphere>();
}

bool Sphere::isHeader() const {
    Sphere* l = leader();
    return !l || l->status == Status::Destroyed;
}

Sphere* Sphere::newLeader() const {
    Sphere* l = leader();
    return l && l->type != Type::Hidden ? l : nullptr;
}

Sphere* Sphere::newFollower() const {
    Sphere* f = follower();
    return f && f->type != Type::Hidden && f->type != Type::Pusher ? f : nullptr;
}

Sphere* Sphere::FromCollider(platform::Collider& c) {
    platform::GameObject& o = c.gameObject();
    return o.CompareTag("Sphere") ? o.GetComponent<Sphere>() : nullptr;
}

Sphere* Sphere::GetHead(Sphere* ball) {
    while (ball && !ball->isHeader()) ball = ball->leader();
    return ball;
}

int Sphere::ListIndex() const {
    SphereController* c = controller.get();
    if (!c) return -1;
    for (size_t i = 0; i < c->spheres.size(); ++i)
        if (c->spheres[i].get() == this) return static_cast<int>(i);
    return -1;
}

Sphere* Sphere::GetNext() const {
    int i = ListIndex();
    return i < 0 ? nullptr : GetNext(i);
}

Sphere* Sphere::GetPrevious() const {
    int i = ListIndex();
    return i < 0 ? nullptr : GetPrevious(i);
}

Sphere* Sphere::GetNext(int index) const {
    SphereController* c = controller.get();
    if (!c || index - 1 < 0 || index - 1 >= static_cast<int>(c->spheres.size())) return nullptr;
    return c->spheres[index - 1].get();
}

Sphere* Sphere::GetPrevious(int index) const {
    SphereController* c = controller.get();
    if (!c || index + 1 < 0 || index + 1 >= static_cast<int>(c->spheres.size())) return nullptr;
    return c->spheres[index + 1].get();
}

// --- path queries ---

const std::vector<Vector3>& Sphere::waypoints() const {
    SphereController* c = controller.get();
    return c ? c->waypoints() : kNoWaypoints;
}

std::optional<Vector3> Sphere::GetPosition(const Sphere& marker, int side, float distance, int& outIndex) const {
    SphereController* c = controller.get();
    if (!c) return std::nullopt;
    return c->GetPosition(marker.transform().position(), marker.pathIndex, side, distance, outIndex);
}

float Sphere::GetDistance(const Sphere& from, const Sphere& to) const {
    return PathGeometry::GetDistance(waypoints(), {from.pathIndex, from.transform().position()},
                                     {to.pathIndex, to.transform().position()});
}

float Sphere::DistanceToIndex() const {
    return PathGeometry::DistanceToIndex(waypoints(), {pathIndex, transform().position()});
}

float Sphere::GetDistanceToEnd() const { return PathGeometry::GetDistanceToEnd(waypoints(), pathIndex); }

Vector3 Sphere::destination() const { return PathGeometry::Destination(waypoints(), pathIndex, _direction); }

// --- operations ---

void Sphere::Init(SphereController& c) {
    controller = c.Self<SphereController>();
    const auto& w = waypoints();
    pathIndex = 0;
    if (!w.empty()) transform().SetPosition(w[0]);
}

void Sphere::Move() { status = Status::Moving; }

void Sphere::Fly() {
    status = Status::Flying;
    core::GameState::BeginFlying();
    flyingEntryOpen = true;
    transform().SetParent(nullptr, true);
}

void Sphere::EndFlight() {
    if (!flyingEntryOpen) return;
    flyingEntryOpen = false;
    core::GameState::EndFlying();
}

void Sphere::SetSpeedAtOnce(float s) {
    platform::Tween::Stop(gameObject());
    speed = s;
}

void Sphere::SetSpeed(float s) {
    platform::Tween::Stop(gameObject());
    if (pushing || replacingPusher || !tweeningTo) {
        speed = s;
        return;
    }
    ChangeSpeedValue(s, *tweeningTo, GetRemainingTime());
}

void Sphere::ChangeSpeedValue(float from, float to, float time) {
    if (SameSpeed(from, to) || time == 0) {
        speed = to;
        return;
    }
    speed = from;
    // The tween belongs to this ball's object and ends with it, so `this` outlives it.
    platform::Tween::ValueTo(gameObject(), from, to,
                             {.time = time,
                              .ease = platform::EaseType::Linear,
                              .playTime = true,
                              .onComplete = [this] { OnCompleteUpdateSpeed(); },
                              .onUpdate = [this](float v) { OnUpdateSpeed(v); }});
}

float Sphere::GetRemainingTime() const {
    SphereController* c = controller.get();
    if (!c) return 0;
    return std::max(0.0f, c->endSlowDownTime - core::GameState::PlayNow());
}

void Sphere::BeginBackwarding() {
    isBackwarding = true;
    speedBeforeBackwarding = speed;
    SetSpeedAtOnce(BACKWARD_SPEED);
    SetDirection(-1);
}

void Sphere::EndBackwarding() {
    isBackwarding = false;
    SetSpeed(speedBeforeBackwarding);
    SetDirection(1);
}

void Sphere::OnDirectionChanged() {
    if (type != Type::Pusher) return;
    platform::Transform* wheel = transform().Find("Wheel1");
    if (!wheel) return;
    if (auto* anim = wheel->gameObject().GetComponent<platform::Animator>())
        anim->SetTrigger(_direction == 1 ? "forward" : "backward");
}

void Sphere::UpdateRotation(float s) {
    if (!Rolls(type)) return;
    const auto& w = waypoints();
    int next = pathIndex + _direction;
    if (pathIndex >= 0 && next >= 0 && pathIndex < static_cast<int>(w.size()) && next < static_cast<int>(w.size())) {
        Vector3 d = w[next] - w[pathIndex];
        rotateAxis = Vector3{-d.y, d.x, 0}.Normalized();
    }
    // The axis lies in the board plane, so the Euler angles have no z part.
    Vector3 e = rotateAxis * (core::GameState::PlayDeltaTime() * kRollDegrees * s);
    if (e.z == 0)
        RotateWorld(transform(), EulerXY(e.x, e.y));
    else
        transform().Rotate(e, platform::Space::World);
}

void Sphere::UpdateRotation(Vector3 v, float s) {
    if (!Rolls(type)) return;
    rotateAxis = Vector3{-v.y, v.x, 0}.Normalized();
    transform().Rotate(rotateAxis * (core::GameState::PlayDeltaTime() * -s), platform::Space::World);
}

void Sphere::MyUpdate() {
    if (status == Status::Joining) {
        JoinStep();
        return;
    }
    if (status != Status::Moving) return;
    SphereController* c = controller.get();
    float defaultSpeed = c ? c->defaultSpeed : 0;
    Sphere* l = leader();
    if (!l || l->status == Status::Destroyed) {
        isPausing = (SphereController::isPausing && SameSpeed(speed, defaultSpeed)) ||
                    (core::GameState::Held() && type != Type::Trace);
        needBackwarding = core::GameState::IsBackwarding() && SameSpeed(speed, defaultSpeed);
        if (isPausing) return;
        if (needBackwarding) BeginBackwarding();
        if (_direction == 1) MeetOverlappedPart();
        if (!isHeader()) return;
        if (UpdateLeaderPosition(speed)) UpdateRotation(speed);
        if (_direction == -1 && reversal && pathIndex == 0) EndRollBackAtEntry();
        return;
    }
    speed = l->speed;
    tweeningTo = l->tweeningTo;
    SetDirection(l->direction());
    isPausing = l->isPausing;
    auto p = c ? c->GetPosition(l->transform().position(), l->pathIndex, -1, SPACING, pathIndex) : std::nullopt;
    // Too close to the entry for a place behind the leader: stay put this frame.
    if (!p) return;
    transform().SetPosition(*p);
    if (!isPausing) UpdateRotation(speed);
}

// A roll-back that found nothing behind it has reached the entry: it can go no further,
// and a roll-back that never ends keeps the launcher from firing for good. The part stops
// there like any part with nothing behind it.
void Sphere::EndRollBackAtEntry() {
    const auto& w = waypoints();
    if (w.empty() || Vector3::Distance(transform().position(), w[0]) > kEntryReach) return;
    for (Sphere* m = this; m; m = m->follower()) {
        m->reversal.reset();
        m->SetSpeedAtOnce(0);
        m->tweeningTo.reset();
        m->SetDirection(1);
    }
}

// Two parts meet when the rear head's contact with the tail ahead begins. A head that
// already lies over that tail (both left in a pile at the entry, then split there) never
// gets that contact and would roll through the part ahead; it meets it now instead.
void Sphere::MeetOverlappedPart() {
    Sphere* ahead = GetNext();
    if (!ahead || ahead->status != Status::Moving || ahead->follower()) return;
    if (Vector3::Distance(transform().position(), ahead->transform().position()) >= RADIUS) return;
    auto rule = ContactRules::installed.enter;
    auto* collider = ahead->GetComponent<platform::Collider>();
    if (rule && collider) rule(*this, *collider);
}

bool Sphere::UpdateLeaderPosition(float s) {
    const auto& w = waypoints();
    const int n = static_cast<int>(w.size());
    if (n < 2) return true;
    Vector3 pos = transform().position();
    float step = platform::Time::deltaTime() * s;
    float over = step - Vector3::Distance(pos, destination());
    int i = pathIndex;
    if (over > 0) {
        i = pathIndex + _direction;
        pathIndex = i;
        for (;;) {
            if (i < 1 || i >= n - 1) {
                i = pathIndex;
                break;
            }
            over -= Vector3::Distance(w[i], w[i + _direction]);
            if (over <= 0 || i == n - 2) {
                pathIndex = i;
                break;
            }
            i += _direction;
        }
    }
    if (i >= n - 1) {
        isFallingHole = true;
        MyDestroy();
        return false;
    }
    if (pathIndex < 0) pathIndex = 0;
    Vector3 heading = (destination() - pos).Normalized();
    transform().SetPosition(pos + heading * step);
    return true;
}

void Sphere::PlaceAttachments() {
    Vector3 pos = transform().position();
    if (auto* s = shadow.get()) s->transform().SetPosition(pos + kShadowOffset);
    if (iceLayer != 0)
        if (auto* ice = iceCover.get()) ice->transform().SetPosition(pos - Vector3{0, 0, kIceCoverLift});
}

void Sphere::Start() {
    if (auto* goal = GoalCounter::instance; goal && goal->GoalActive()) target = goal->GoalCount();
    SphereController* c = controller.get();
    if (c && isHeader() && status == Status::Moving && type != Type::Trace) {
        tweeningTo = c->defaultSpeed;
        SetSpeed(kRollInSpeed);
    }
    auto* mono = core::MonoUtils::instance;
    if (!mono) return;
    platform::GameObject* holder = c ? &c->gameObject() : nullptr;
    if ((IsNormal(type) || type == Type::MultiColor) && !mono->ballShadow.empty()) {
        if (auto* s = engine().Instantiate(mono->ballShadow, transform().position() + kShadowOffset, holder))
            shadow = s->Self();
    }
    if (iceLayer != 0 && !mono->iceCover.empty()) {
        if (auto* ice = engine().Instantiate(mono->iceCover, transform().position(), holder)) {
            iceCover = ice->Self();
            int k = iceLayer - 1;
            if (k >= 0 && k < static_cast<int>(mono->iceCoverSprites.size())) SetSprite(*ice, mono->iceCoverSprites[k]);
        }
    }
    PlaceAttachments();
}

void Sphere::Update() {
    if (auto* goal = GoalCounter::instance; goal && goal->GoalActive()) goal->TrackGoal(target);
    // A shot in flight, one settling in and the loaded marble's roll all stand while held.
    float dt = core::GameState::PlayDeltaTime();
    switch (status) {
        case Status::Preparing:
            UpdateRotation(launcherDirection, kPreparingRollSpeed);
            break;
        case Status::Joining:
            transform().Rotate({0, 0, dt * kJoiningSpinDegrees}, platform::Space::World);
            break;
        case Status::Flying:
            transform().Translate(flyingDirection * (dt * FLYING_SPEED));
            UpdateRotation(launcherDirection, kFlyingRollSpeed);
            break;
        default:
            break;
    }
    PlaceAttachments();
}

void Sphere::BreakIce() {
    if (iceLayer == 1) BossCounters::LastIceBroken();
    --iceLayer;
    auto* mono = core::MonoUtils::instance;
    if (iceLayer <= 0) {
        if (auto* ice = iceCover.get()) engine().Destroy(ice);
        iceCover.reset();
    } else if (auto* ice = iceCover.get(); ice && mono && iceLayer - 1 < static_cast<int>(mono->iceCoverSprites.size())) {
        SetSprite(*ice, mono->iceCoverSprites[iceLayer - 1]);
    }
    if (mono && iceLayer >= 0 && iceLayer < static_cast<int>(mono->breakIceFx.size())) {
        if (auto* fx = engine().Instantiate(mono->breakIceFx[iceLayer], transform().position(), &gameObject())) {
            fx->transform().SetLocalPosition({0, 0, -kBreakIceFxLift});
            engine().DestroyAfterPlay(fx, kBreakIceFxSeconds);
        }
    }
}

void Sphere::RemoveIce() {
    iceLayer = 0;
    if (auto* ice = iceCover.get()) engine().Destroy(ice);
    iceCover.reset();
}

void Sphere::Explode() {
    status = Status::Exploding;
    Vector3 at = transform().position();
    MyDestroy();
    auto* mono = core::MonoUtils::instance;
    if (!mono || mono->sphereExplosion.empty()) return;
    platform::GameObject* fx = engine().Instantiate(mono->sphereExplosion, at);
    // The sparks take the marble's own colour.
    const auto colour = static_cast<size_t>(type);
    if (fx && colour < mono->sparkColors.size())
        if (auto* burst = fx->GetComponent<platform::ParticleBurst>()) burst->color = mono->sparkColors[colour];
}

void Sphere::MyDestroy() {
    if (status == Status::Joining) TakeOffPush();
    // The goal counts ghosts the player removes, however: a shot, the hammer, the ultimate,
    // an area effect. One that reaches the hole is not the player's.
    if (type == Type::Ghost && status != Status::Destroyed && !isFallingHole) --target;
    OnRemove();
    reversal.reset();
    auto& eng = engine();
    if (status == Status::Exploding) {
        if (auto* col = GetComponent<platform::Collider>()) col->SetEnabled(false);
        // The shrink is part of the board's picture: it stands while the level is held.
        eng.DestroyAfterPlay(&gameObject(), kExplodeSeconds);
        if (auto* s = shadow.get()) eng.DestroyAfterPlay(s, kExplodeSeconds);
        if (auto* ice = iceCover.get()) eng.DestroyAfterPlay(ice, kExplodeSeconds);
        platform::Tween::ScaleTo(gameObject(), {0, 0, 0}, {.time = kExplodeSeconds, .playTime = true});
    } else {
        eng.Destroy(&gameObject());
        if (auto* s = shadow.get()) eng.Destroy(s);
        if (auto* ice = iceCover.get()) eng.Destroy(ice);
        if (isFallingHole && type != Type::Pusher && type != Type::Trace)
            if (auto* driver = LevelDriver::instance) driver->IncreaseFallingHole();
    }
    // Copied: a callback may subscribe or unsubscribe.
    auto callbacks = onDestroyed;
    for (auto& cb : callbacks)
        if (cb) cb(*this);
    status = Status::Destroyed;
}

void Sphere::OnRemove() {
    if (Sphere* f = follower()) {
        f->SetLeader(nullptr);
        if (status == Status::Moving || (status == Status::Exploding && f->status == Status::Moving)) {
            if (replacingPusher || pendingReplacingPusher) speed -= REPLACE_SPEED;
            f->tweeningTo = tweeningTo;
            f->pushing = pushing;
            // A shot still joining behind takes its push off the head that carries it now:
            // with this head and the shot's leader gone at once, nothing else finds it.
            if (pushing)
                if (SphereController* c = controller.get())
                    for (auto& r : c->spheres)
                        if (Sphere* s = r.get(); s && s->holdsPush && s->pushedHead.get() == this)
                            s->pushedHead = f->Self<Sphere>();
            f->SetSpeed(speed);
            for (Sphere* s = f->follower(); s; s = s->follower()) s->SetSpeedAtOnce(speed);
        }
    }
    if (Sphere* l = leader()) l->SetFollower(nullptr);
    EndReplacingPusher();
}

// --- joining ---

void Sphere::BeginJoining() {
    status = Status::Joining;
    core::GameState::BeginJoining();
}

void Sphere::PushHeadToJoin() {
    Sphere* jl = jointLeader.get();
    if (!jl) return;
    // A new leader after the old one went: the old push comes off before the new one.
    if (holdsPush) TakeOffPush();
    Sphere* h = GetHead(jl);
    speedBeforePushing = h->speed;
    h->SetSpeedAtOnce(h->speed + PUSH_SPEED);
    h->pushing = true;
    holdsPush = true;
    pushedHead = h->Self<Sphere>();
    jl->OnCut();
}

void Sphere::TakeOffPush() {
    if (!holdsPush) return;
    holdsPush = false;
    // The push rides on the head of the leader's segment (a new head takes it over when the
    // old one goes); with the leader gone, on the head it was given to.
    Sphere* jl = jointLeader.get();
    Sphere* h = nullptr;
    if (jl && jl->status == Status::Moving)
        h = GetHead(jl);
    else if (Sphere* p = pushedHead.get(); p && p->status == Status::Moving)
        h = GetHead(p);
    pushedHead.reset();
    if (!h || h->status != Status::Moving) return;
    h->pushing = false;
    // A head that was stopped or turned back since no longer carries the push in its speed.
    if (h->direction() == 1 && h->speed >= PUSH_SPEED - kSpeedTolerance) h->SetSpeed(h->speed - PUSH_SPEED);
}

void Sphere::OnCut() {
    if (Sphere* f = follower()) f->_leader.reset();
    _follower.reset();
}

void Sphere::BeginReplacingPusher(Sphere* pusher) {
    if (pusher) pusher->Explode();
    SphereController* c = controller.get();
    bool first = c && !c->spheres.empty() && c->spheres.front().get() == this;
    if (first || core::GameState::IsReplacingPusher() || leader()) return;
    SetSpeedAtOnce(speed + REPLACE_SPEED);
    replacingPusher = true;
    core::GameState::BeginReplacingPusher();
}

void Sphere::JoinStep() {
    Sphere* jf = jointFollower.get();
    Sphere* jl = jointLeader.get();
    std::optional<Vector3> target;
    if (jf)
        target = GetPosition(*jf, jf->direction(), SPACING, pathIndex);
    else if (jl)
        target = GetPosition(*jl, -jl->direction(), RADIUS, pathIndex);
    if (!target) {
        // Nowhere on the path to sit: the shot is lost rather than left hanging.
        MyDestroy();
        core::GameState::EndJoining();
        return;
    }
    float dt = core::GameState::PlayDeltaTime();
    transform().SetPosition(platform::Mathf::SmoothDamp(transform().position(), *target, velocity, JOIN_TIME, dt));

    float elapsed = core::GameState::PlayNow() - beginJointTime;
    bool complete = (!jf && elapsed > JOIN_TIME) || (!jl && elapsed > JOIN_TIME) ||
                    (jf && jl && GetDistance(*jf, *jl) > kJoinedGap);
    // Landed between two parts whose rear one runs forwards at least as fast as the pushed
    // one ahead (a wave coming in, hurrying to take a pusher's place), the gap never opens:
    // the rear part would run through the part ahead with the shot stuck in between. The
    // shot joins the two once it has settled, as a meeting of the parts would.
    if (!complete && jf && jl && elapsed > JOIN_TIME) {
        Sphere* rear = GetHead(jf);
        Sphere* front = GetHead(jl);
        complete = rear != front && rear->direction() == 1 && front->direction() == 1 && rear->speed >= front->speed;
    }
    if (!complete) return;

    SetLeader(jl);
    if (!jl) {
        // The leader went while the gap opened: the part ahead has nothing to wait for.
        TakeOffPush();
        transform().SetPosition(*target);
        tweeningTo = jf->tweeningTo;
        SetSpeed(jf->speed);
        if (pendingReplacingPusher) {
            pendingReplacingPusher = false;
            Sphere* next = GetNext();
            if (next && next->type == Type::Pusher) BeginReplacingPusher(next);
        }
    } else {
        // The push comes off through the speed given to the reunited chain below.
        holdsPush = false;
        pushedHead.reset();
        // With unchanged speeds this is the speed of the part behind the gap.
        float v = jl->speed - PUSH_SPEED + (jf ? jf->speed : 0) - speedBeforePushing;
        // The part ahead took a speed of its own while the gap opened, so the push is no
        // longer in it: taking it off again (or a replacement's hurry, below) would roll the
        // chain backwards while it faces forwards, off its path for good. It rolls on at the
        // speed behind the gap.
        if (v < 0) v = jf ? std::max(jf->speed, 0.0f) : 0.0f;
        // A rear head hurrying to a pusher's place has reached the part ahead: the hurry ends.
        if (jf && jf->replacingPusher) {
            jf->EndReplacingPusher();
            if (v >= REPLACE_SPEED - kSpeedTolerance) v -= REPLACE_SPEED;
        }
        Sphere* h = GetHead();
        // Behind the last ball with a head that tweens to nothing (a part still coming in
        // that ran into a stopped one), nothing would ever give the part a speed again, nor
        // the balls spawned behind it: it keeps the speed it had before the push. Not a
        // part rolling back: that speed is the roll-back's, and it would run forwards at it.
        if (!jf && !h->tweeningTo && h->direction() == 1 && !h->reversal) v = std::max(v, speedBeforePushing);
        for (Sphere* s = h; s; s = s->follower()) {
            if (jf) s->tweeningTo = jf->tweeningTo;
            s->_direction = 1;
            s->reversal.reset();
            s->OnDirectionChanged();
            if (s->isHeader()) {
                if (h->pendingEndReplacingPusher) {
                    h->pendingEndReplacingPusher = false;
                    if (v >= REPLACE_SPEED - kSpeedTolerance) v -= REPLACE_SPEED;
                    core::GameState::EndReplacingPusher();
                }
                h->pushing = false;
                h->SetSpeed(v);
            } else {
                s->SetSpeedAtOnce(v);
            }
        }
    }
    if (SphereController* c = controller.get()) c->lateUpdateSpheres.push_back(Self<Sphere>());
}

void Sphere::MyLateUpdate() {
    if (status != Status::Joining) return;
    status = Status::Moving;
    if (Sphere* jf = jointFollower.get()) jf->SetLeader(this);
    core::GameState::EndJoining();
    SphereController* c = controller.get();
    if (c) {
        transform().SetParent(&c->transform(), true);
        if (auto* s = shadow.get()) s->transform().SetParent(&c->transform(), true);
    }
    for (Sphere* s = follower(); s; s = s->follower()) s->SetSpeedAtOnce(speed);
    if (c) c->OnListSpheresChanged(*this, MIN_RUN);
}

// --- runs ---

std::vector<Sphere*> Sphere::GetTheSames() {
    if (type == Type::Ghost) return {};
    const Type kind = type;
    auto bonds = [kind](const Sphere& cur, const Sphere& next) {
        return next.type == kind || (cur.willExplode && next.willExplode);
    };
    Sphere* front = this;
    while (Sphere* l = front->leader()) {
        if (!bonds(*front, *l)) break;
        front = l;
    }
    std::vector<Sphere*> run{front};
    Sphere* cur = front;
    while (Sphere* f = cur->follower()) {
        if (!bonds(*cur, *f)) break;
        run.push_back(f);
        cur = f;
    }
    return run;
}

std::vector<Sphere*> Sphere::GetTheSamesOfMultiColor() {
    Sphere* nl = newLeader();
    Sphere* nf = newFollower();
    std::vector<std::vector<Sphere*>> candidates;
    auto join = [](std::vector<Sphere*> a, const std::vector<Sphere*>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    if (nl && nf) {
        candidates.push_back(join(join(nl->GetTheSames(), {this}), nf->GetTheSames()));
    } else if (nf) {
        candidates.push_back(join({this}, nf->GetTheSames()));
        if (Sphere* nff = nf->newFollower()) candidates.push_back({this, nf, nff});
    } else if (nl) {
        candidates.push_back(join(nl->GetTheSames(), {this}));
        // Kept front to back like every run, so its ends are its real neighbours.
        if (Sphere* nll = nl->newLeader()) candidates.push_back({nll, nl, this});
    }
    std::vector<Sphere*> best;
    for (auto& c : candidates)
        if (c.size() > best.size()) best = std::move(c);
    return best;
}

std::vector<Sphere*> Sphere::GetAroundSpheres(int radius) {
    std::vector<Sphere*> out;
    Sphere* l = leader();
    for (int k = 0; k < radius && l; ++k, l = l->leader()) out.push_back(l);
    out.push_back(this);
    Sphere* f = follower();
    for (int k = 0; k < radius && f && f->type != Type::Pusher; ++k, f = f->follower()) out.push_back(f);
    return out;
}

void Sphere::OnTriggerEnter(platform::Collider& other) {
    if (auto rule = ContactRules::installed.enter) rule(*this, other);
}

void Sphere::OnTriggerExit(platform::Collider& other) {
    if (auto rule = ContactRules::installed.exit) rule(*this, other);
}

void Sphere::EndReplacingPusher() {
    if (replacingPusher) {
        replacingPusher = false;
        core::GameState::EndReplacingPusher();
    }
    pendingEndReplacingPusher = false;
}

void Sphere::DumpState(nlohmann::json& out) const {
    // Not "type": that key names the component in the dump.
    out["sphereType"] = core::ToString(type);
    out["status"] = core::ToString(status);
    out["pathIndex"] = pathIndex;
    out["speed"] = speed;
    out["direction"] = _direction;
    out["iceLayer"] = iceLayer;
    if (type == Type::Hidden) out["hiddenType"] = core::ToString(hiddenType);
    if (status == Status::Flying) {
        out["flyingDirection"] = {flyingDirection.x, flyingDirection.y, flyingDirection.z};
        out["touchedPusher"] = touchedPusher.get() != nullptr;
    }
    if (status == Status::Joining) {
        auto id = [](const Sphere* s) -> nlohmann::json { return s ? nlohmann::json(s->gameObject().id()) : nlohmann::json(); };
        out["jointLeader"] = id(jointLeader.get());
        out["jointFollower"] = id(jointFollower.get());
    }
}

void Sphere::Register(platform::ComponentRegistry& registry) {
    registry.Register<Sphere>("Sphere")
        .Field("type", &Sphere::type)
        .Field("status", &Sphere::status)
        .Field("speed", &Sphere::speed)
        .Field("iceLayer", &Sphere::iceLayer)
        .Field("hiddenType", &Sphere::hiddenType)
        .Field("colorIndex", &Sphere::colorIndex);
}

}  // namespace chain
