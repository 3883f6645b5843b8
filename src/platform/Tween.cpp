/*
 * Runs timed changes to an object's position, scale or a plain number. The starting calls pack
 * their arguments into a Running record and queue it through Add; nothing changes until Step. Step
 * counts down the delay, lets Begin fix the start values and duration, then on each call turns
 * elapsed time into eased progress that Apply writes out, and Complete ends the tween. Stopping a
 * tween just marks it dead, and the end of Step removes the marked records. The free functions at
 * the end forward to an engine's TweenSystem.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Animation.h"
#include "platform/Engine.h"

namespace platform {

namespace {
// Frame times are summed in double; this absorbs what is left of float deltas, so a
// half-second tween at 60 frames a second ends on frame 30, not 31.
constexpr double kEps = 1e-6;

// Returns b itself at p == 1 because the formula can miss it in float: from 1e8 to 1, b - a rounds
// to -1e8 and the sum gives 0.
Vector3 LerpExact(Vector3 a, Vector3 b, float p) { return p == 1.0f ? b : a + (b - a) * p; }
float LerpExact(float a, float b, float p) { return p == 1.0f ? b : a + (b - a) * p; }
}  // namespace

// The input is clamped to 0..1 but the result is not: Spring at t = 0.4 gives 1 + 0.6^3 = 1.216,
// so users of the progress must accept values above 1.
float Ease(EaseType type, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::EaseInQuad: return t * t;
        case EaseType::EaseOutQuad: return 1 - (1 - t) * (1 - t);
        case EaseType::EaseInOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case EaseType::EaseInCubic: return t * t * t;
        case EaseType::EaseOutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case EaseType::EaseInOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case EaseType::EaseInSine: return 1 - std::cos(t * kPi / 2);
        case EaseType::EaseOutSine: return std::sin(t * kPi / 2);
        case EaseType::EaseInOutSine: return (1 - std::cos(t * kPi)) / 2;
        case EaseType::EaseOutBack: {
            // c3 has to stay c1 + 1: at t = 0, u is -1 and 1 - c3 + c1 then comes to 0, so the
            // curve starts without a jump.
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case EaseType::Spring: {
            float u = 1 - t;
            return 1 - u * u * u * std::cos(2.5f * kPi * t);
        }
    }
    return t;
}

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {}
TweenSystem::~TweenSystem() = default;

void TweenSystem::RegisterTypes(ComponentRegistry& registry) { RegisterAnimationTypes(registry); }

AnimationLibrary& TweenSystem::animations() {
    if (!animations_) animations_ = std::make_unique<AnimationLibrary>(engine_);
    return *animations_;
}

// A negative delay counts as none. The start position is not read here but in Begin, once the
// delay has run out.
TweenId TweenSystem::Add(Running r) {
    r.id = ++lastId_;
    r.delayLeft = std::max(0.0f, r.args.delay);
    running_.push_back(std::move(r));
    return running_.back().id;
}

TweenId TweenSystem::MoveTo(GameObject& obj, Vector3 target, TweenArgs args) {
    Running r;
    r.kind = Kind::Move;
    // The owner is held weakly, so a tween does not keep its object alive; Step drops the record
    // once the object is gone.
    r.owner = obj.weak_from_this();
    r.args = std::move(args);
    r.points = {target};
    return Add(std::move(r));
}

TweenId TweenSystem::MoveTo(GameObject& obj, const std::vector<Vector3>& waypoints, TweenArgs args) {
    Running r;
    r.kind = Kind::Path;
    r.owner = obj.weak_from_this();
    r.args = std::move(args);
    // The waypoints leave out the starting point, which Begin puts in front. An empty list
    // therefore becomes a path of one point.
    r.points = waypoints;
    return Add(std::move(r));
}

TweenId TweenSystem::ScaleTo(GameObject& obj, Vector3 target, TweenArgs args) {
    Running r;
    r.kind = Kind::Scale;
    r.owner = obj.weak_from_this();
    r.args = std::move(args);
    r.to = target;
    return Add(std::move(r));
}

// The owner decides how long the tween lives and when it pauses; its transform is not written. The
// number goes out through onUpdate alone.
TweenId TweenSystem::ValueTo(GameObject& owner, float from, float to, TweenArgs args) {
    Running r;
    r.kind = Kind::Value;
    r.owner = owner.weak_from_this();
    r.args = std::move(args);
    r.fromValue = from;
    r.toValue = to;
    return Add(std::move(r));
}

// Marks instead of erasing, since a callback may call this while Step is walking running_ by
// index.
void TweenSystem::Stop(GameObject& obj) {
    for (auto& r : running_)
        if (r.owner.lock().get() == &obj) r.dead = true;
}

void TweenSystem::Stop(TweenId id) {
    for (auto& r : running_)
        if (r.id == id) r.dead = true;
}

bool TweenSystem::IsRunning(TweenId id) const {
    return std::any_of(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id && !r.dead; });
}

size_t TweenSystem::Count(const GameObject& obj) const {
    return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), [&](const Running& r) {
        return !r.dead && r.owner.lock().get() == &obj;
    }));
}

size_t TweenSystem::Count() const {
    return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.dead; }));
}

// Runs once, when the delay ends, so a tween queued behind another starts from wherever the object
// is by then.
void TweenSystem::Begin(Running& r, GameObject& obj) {
    r.begun = true;
    Transform& t = obj.transform();
    Vector3 here = r.args.isLocal ? t.localPosition() : t.position();
    float length = 0;
    switch (r.kind) {
        case Kind::Move:
            r.from = here;
            r.to = r.points[0];
            // Flattened before the length is measured, so a speed applies to the distance in the
            // plane.
            if (r.args.twoD) r.to.z = here.z;
            length = Vector3::Distance(r.from, r.to);
            break;
        case Kind::Path:
            r.points.insert(r.points.begin(), here);
            if (r.args.twoD)
                for (auto& p : r.points) p.z = here.z;
            // along[i] is the distance from the start to point i: points at x = 0, 3 and 7 give 0,
            // 3, 7.
            r.along.assign(1, 0.0f);
            for (size_t i = 1; i < r.points.size(); ++i)
                r.along.push_back(r.along.back() + Vector3::Distance(r.points[i - 1], r.points[i]));
            length = r.along.back();
            break;
        case Kind::Scale:
            r.from = t.localScale();
            length = Vector3::Distance(r.from, r.to);
            break;
        case Kind::Value: length = std::fabs(r.toValue - r.fromValue); break;
    }
    // A positive speed overrides time: 10 units at speed 4 take 2.5 seconds. With no distance to
    // cover the duration is 0, and Step completes the tween at once.
    r.duration = r.args.speed > 0 ? length / r.args.speed : std::max(0.0f, r.args.time);
}

// Finds the segment holding the travelled distance, then interpolates in it. With along = 0, 3, 7
// and progress 0.5, d is 3.5, i becomes 2 and f is 0.5 / 4 = 0.125. A single point has no segment,
// hence the early return.
Vector3 TweenSystem::PointOnPath(const Running& r, float progress) {
    if (r.points.size() == 1 || progress == 1.0f) return r.points.back();
    float d = progress * r.along.back();
    size_t i = 1;
    while (i + 1 < r.points.size() && d > r.along[i]) ++i;
    float len = r.along[i] - r.along[i - 1];
    // Outside 0..1 (an overshooting ease) this carries on along the end segments.
    float f = len > 0 ? (d - r.along[i - 1]) / len : 1.0f;
    return r.points[i - 1] + (r.points[i] - r.points[i - 1]) * f;
}

void TweenSystem::Apply(Running& r, GameObject& obj, float progress) {
    Transform& t = obj.transform();
    auto place = [&](Vector3 p) {
        // The current z is read again on each update, so a change of depth made elsewhere during
        // the tween survives.
        if (r.args.twoD) p.z = r.args.isLocal ? t.localPosition().z : t.position().z;
        if (r.args.isLocal)
            t.SetLocalPosition(p);
        else
            t.SetPosition(p);
    };
    switch (r.kind) {
        case Kind::Move: place(LerpExact(r.from, r.to, progress)); break;
        case Kind::Path: place(PointOnPath(r, progress)); break;
        case Kind::Scale: t.SetLocalScale(LerpExact(r.from, r.to, progress)); break;
        case Kind::Value:
            if (r.args.onUpdate) r.args.onUpdate(LerpExact(r.fromValue, r.toValue, progress));
            break;
    }
}

void TweenSystem::Complete(Running& r, GameObject& obj) {
    // Marked first, so IsRunning already answers false inside the callbacks below.
    r.dead = true;
    // Progress is exactly 1, which makes the interpolation land on the target whatever the ease.
    Apply(r, obj, 1.0f);
    if (obj.destroyed()) return;  // the last update removed it
    std::string message = std::move(r.args.oncomplete);
    auto done = std::move(r.args.onComplete);
    if (!message.empty() && !obj.SendMessage(message))
        engine_.log().Write(LogLevel::Warning,
                            "tween on \"" + obj.name() + "\": no component handles \"" + message + "\"");
    if (done) done();
}

void TweenSystem::Step(float dt, bool playHeld) {
    // Callbacks may start tweens (they join next frame: the count is taken now) and may
    // stop some (they are only marked, and swept at the end). A deque keeps references
    // steady while tweens are added.
    size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        Running& r = running_[i];
        if (r.dead) continue;
        // This shared pointer keeps the object in memory through the iteration, even if a callback
        // drops the last other reference.
        std::shared_ptr<GameObject> obj = r.owner.lock();
        if (!obj || obj->destroyed()) {
            r.dead = true;
            continue;
        }
        // An inactive object pauses its tweens, delay included; they carry on when it is active
        // again.
        if (!obj->activeInHierarchy()) continue;
        if (playHeld && r.args.playTime) continue;
        double step = dt;
        if (!r.begun) {
            r.delayLeft -= step;
            if (r.delayLeft > kEps) continue;
            // The part of the frame left after the delay goes into the tween: 0.01 s of delay in a
            // 0.016 s frame leaves 0.006 s.
            step = std::max(0.0, -r.delayLeft);
            Begin(r, *obj);
        }
        r.elapsed += step;
        if (r.elapsed + kEps >= r.duration) {
            // A zero duration completes even when looping, because the loop below would subtract 0
            // forever.
            if (r.args.loop == LoopType::None || r.duration <= 0) {
                Complete(r, *obj);
                continue;
            }
            // One long frame can span several passes: 1.2 s elapsed over a 0.5 s duration leaves
            // 0.2 s, and the two PingPong flips cancel out.
            while (r.elapsed + kEps >= r.duration) {
                r.elapsed -= r.duration;
                if (r.args.loop == LoopType::PingPong) r.backwards = !r.backwards;
            }
            // The kEps tolerance can end a pass slightly early and leave elapsed just below zero.
            r.elapsed = std::max(0.0, r.elapsed);
        }
        float u = r.duration > 0 ? static_cast<float>(r.elapsed / r.duration) : 1.0f;
        // Reversed before easing, so the way back retraces the same curve.
        if (r.backwards) u = 1 - u;
        Apply(r, *obj, Ease(r.args.ease, u));
    }
    std::erase_if(running_, [](const Running& r) { return r.dead; });
}

namespace Tween {
TweenId MoveTo(GameObject& obj, Vector3 target, TweenArgs args) {
    return obj.engine().tweens().MoveTo(obj, target, std::move(args));
}
TweenId MoveTo(GameObject& obj, const std::vector<Vector3>& waypoints, TweenArgs args) {
    return obj.engine().tweens().MoveTo(obj, waypoints, std::move(args));
}
TweenId ScaleTo(GameObject& obj, Vector3 target, TweenArgs args) {
    return obj.engine().tweens().ScaleTo(obj, target, std::move(args));
}
TweenId ValueTo(GameObject& owner, float from, float to, TweenArgs args) {
    return owner.engine().tweens().ValueTo(owner, from, to, std::move(args));
}
void Stop(GameObject& obj) { obj.engine().tweens().Stop(obj); }
// An id gives no object to reach an engine through, so this one goes to Engine::Get().
void Stop(TweenId id) { Engine::Get().tweens().Stop(id); }
}  // namespace Tween

}  // namespace platform
