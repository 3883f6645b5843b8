#pragma once
// Value tweens: move, scale or count something towards a target over time.
//
// When they run: Engine::Step advances every tween once per frame, after the timed
// sequences resume and before LateUpdate, with the frame's scaled delta (a tween made with
// `playTime` stands, delay and all, in a frame the game holds its play time). A tween started
// during a frame first moves on the next one.
//
// Rules worth knowing:
//   - tweens advance, and call back, in the order they were started;
//   - a tween whose object is destroyed ends silently, without its completion callbacks;
//   - a tween whose object is inactive in the hierarchy pauses, and resumes on activation;
//   - Loop and PingPong tweens never complete; they run until stopped;
//   - on completion the target value is written exactly, then the `oncomplete` message
//     goes to the object (one warning line when no component handles it), then the
//     plain `onComplete` function runs; either may start tweens or destroy the object.
//
//   Tween::MoveTo(marble, {2, 0}, {.time = 0.5f, .ease = EaseType::EaseOutQuad,
//                                  .oncomplete = "OnMoveComplete"});
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Registry.h"

namespace platform {

class Engine;
class GameObject;
class AnimationLibrary;

enum class EaseType : uint8_t {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseOutBack,  // overshoots a little, then settles
    Spring,       // overshoots and wobbles a few times
};

// The eased progress for t in 0..1; exactly 0 at t <= 0 and exactly 1 at t >= 1.
float Ease(EaseType type, float t);

enum class LoopType : uint8_t {
    None,
    Loop,      // starts over from the start value
    PingPong,  // runs back and forth
};

// 0 is never a tween.
using TweenId = uint64_t;

struct TweenArgs {
    float time = 1;   // seconds, used when speed is not above 0
    float speed = 0;  // units per second (of distance, scale or value); wins over time
    float delay = 0;  // seconds before the tween begins; start values are taken then
    EaseType ease = EaseType::Linear;
    LoopType loop = LoopType::None;
    bool isLocal = false;  // move the local position instead of the world position
    bool twoD = false;     // change x and y only; z stays wherever it is
    bool playTime = false; // runs in play time: stands in every frame the game holds it
    std::string oncomplete;               // method sent to the object on completion
    std::function<void()> onComplete;     // runs after that message
    std::function<void(float)> onUpdate;  // ValueTo: the value, every frame once begun
};

class TweenSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    static void RegisterTypes(ComponentRegistry& registry);
    // Called by Engine::Step; dt is scaled game time. Play-time tweens stand while held.
    void Step(float dt, bool playHeld = false);

    TweenId MoveTo(GameObject& obj, Vector3 target, TweenArgs args);
    // Travels from where the object is through every waypoint in turn. Speed and easing
    // apply to the whole path, so the marble keeps a constant pace on every segment.
    TweenId MoveTo(GameObject& obj, const std::vector<Vector3>& waypoints, TweenArgs args);
    // Tweens the local scale.
    TweenId ScaleTo(GameObject& obj, Vector3 target, TweenArgs args);
    // Tweens a number; the owner ties its lifetime (and pausing) to an object.
    TweenId ValueTo(GameObject& owner, float from, float to, TweenArgs args);

    // Ends tweens without their completion callbacks.
    void Stop(GameObject& obj);
    void Stop(TweenId id);
    bool IsRunning(TweenId id) const;
    size_t Count(const GameObject& obj) const;
    size_t Count() const;

    // The animation clips, read from content on first use.
    AnimationLibrary& animations();

private:
    enum class Kind : uint8_t { Move, Path, Scale, Value };
    struct Running {
        TweenId id = 0;
        Kind kind = Kind::Move;
        std::weak_ptr<GameObject> owner;
        TweenArgs args;
        std::vector<Vector3> points;  // Move: the target; Path: start, then the waypoints
        std::vector<float> along;     // Path: distance from the start to each point
        Vector3 from, to;
        float fromValue = 0, toValue = 0;
        double delayLeft = 0, elapsed = 0, duration = 0;
        bool begun = false;
        bool backwards = false;  // PingPong: on the way back
        bool dead = false;
    };
    TweenId Add(Running r);
    void Begin(Running& r, GameObject& obj);
    void Apply(Running& r, GameObject& obj, float progress);
    void Complete(Running& r, GameObject& obj);
    static Vector3 PointOnPath(const Running& r, float progress);

    Engine& engine_;
    std::deque<Running> running_;  // start order
    TweenId lastId_ = 0;
    std::unique_ptr<AnimationLibrary> animations_;
};

// Game code's shorthand; they use the object's engine (Stop by id uses the running one).
namespace Tween {
TweenId MoveTo(GameObject& obj, Vector3 target, TweenArgs args = {});
TweenId MoveTo(GameObject& obj, const std::vector<Vector3>& waypoints, TweenArgs args = {});
TweenId ScaleTo(GameObject& obj, Vector3 target, TweenArgs args = {});
TweenId ValueTo(GameObject& owner, float from, float to, TweenArgs args = {});
void Stop(GameObject& obj);
void Stop(TweenId id);
}  // namespace Tween

}  // namespace platform
