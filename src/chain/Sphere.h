#pragma once
// The marble: every chain ball, every ball in or out of the launcher, the pusher cart at
// the tail of a wave and the runner that traces a path at level start.
//
// A chain controller moves its balls front to back every frame (MyUpdate): a head runs
// along the path at its own speed, every other ball sits exactly SPACING behind its
// leader. The engine's own every-frame step (Update) spins launcher, flying and joining
// balls and keeps the shadow and the ice cover under and over the ball.
#include <functional>
#include <optional>
#include <vector>

#include "core/GameState.h"
#include "core/SphereDefs.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace platform {
class Collider;
class ComponentRegistry;
}

namespace chain {

class SphereController;

class Sphere : public platform::Component, public core::SphereDefs {
public:
    using Vector3 = platform::Vector3;

    // Ice balls a boss level waits for: a counter boss sets it when it is made, a ball's last
    // ice layer breaking lowers it, the boss reads it every frame; all through BossCounters.
    static inline int a = 0;
    // The goal counter of the goal levels: ghosts still to remove. Marbles copy it to and
    // from the goal object (GoalCounter); every ghost removed other than by the hole lowers it.
    static inline int target = 0;
    // The launcher's aiming direction (the launcher keeps it); launcher and flying balls
    // roll about it.
    static inline Vector3 launcherDirection{0, 1, 0};

    // --- data, in the order designers and the later parts expect it ---
    Vector3 rotateAxis{};
    Vector3 velocity{};  // smoothing state of the join movement
    float beginJointTime = 0;
    bool pushing = false;
    bool pendingEndReplacingPusher = false;
    bool isPausing = false;
    bool needBackwarding = false;
    bool isFallingHole = false;
    platform::Ref<Sphere> touchedPusher;
    float speedBeforeBackwarding = 0;
    float speedBeforePushing = 0;
    int _direction = 1;  // +1 towards the hole; write through SetDirection
    platform::Ref<platform::GameObject> shadow;
    platform::Ref<platform::GameObject> iceCover;
    int x = 0, y = 0;  // scratch of the contact handling
    Status status = Status::Moving;
    Type type = Type::Sphere1;
    float speed = 0;  // world units per second along the path
    int pathIndex = 0;
    Vector3 flyingDirection{};
    platform::Ref<Sphere> jointLeader, jointFollower;
    platform::Ref<SphereController> controller;
    bool isBackwarding = false;
    bool replacingPusher = false;
    bool pendingReplacingPusher = false;
    bool willExplode = false;
    bool flyingEntryOpen = false;  // this shot's Flying game state is still open
    // This joining ball's push of the part ahead is still on, and the head it was given to.
    bool holdsPush = false;
    platform::Ref<Sphere> pushedHead;
    int colorIndex = 0;
    Type hiddenType = Type::Sphere1;
    int iceLayer = 0;
    std::optional<float> tweeningTo;  // target of a running or pending speed ease
    // The Reversing entry of the roll-back this ball takes part in; let go when the ball
    // stops, turns forward, merges or goes.
    core::GameState::SharedEntry reversal;
    std::vector<std::function<void(Sphere&)>> onDestroyed;
    platform::Ref<Sphere> _leader, _follower;  // write through SetLeader / SetFollower

    // Speeds are sums and differences of the level speed with the push, replace and
    // reverse speeds (up to about 12), so their rounding error is absolute, a few 1e-6 at
    // most: a slow level speed must not lose its equality to it.
    static bool SameSpeed(float a, float b);

    // --- links ---
    int direction() const { return _direction; }
    // A new value calls OnDirectionChanged.
    void SetDirection(int d);
    Sphere* leader() const { return _leader.get(); }
    Sphere* follower() const { return _follower.get(); }
    // Setting a ball also links it back to this one; setting none touches only this ball.
    void SetLeader(Sphere* s);
    void SetFollower(Sphere* s);
    bool isHeader() const;
    // The leader unless it is none or hidden; the follower unless none, hidden or a pusher.
    Sphere* newLeader() const;
    Sphere* newFollower() const;
    static Sphere* GetHead(Sphere* ball);
    // The marble on a collider's object when the object is tagged "Sphere", else none.
    static Sphere* FromCollider(platform::Collider& c);
    Sphere* GetHead() { return GetHead(this); }
    // List neighbours in the controller's spheres: towards the front, towards the back.
    Sphere* GetNext() const;
    Sphere* GetPrevious() const;
    Sphere* GetNext(int index) const;
    // This ball's index in its controller's list, or -1.
    int ListIndex() const;
    Sphere* GetPrevious(int index) const;

    // --- path queries ---
    // The controller's waypoints; empty without a controller or a path set.
    const std::vector<Vector3>& waypoints() const;
    // The point at arc length distance from marker, towards the hole unless side is -1;
    // pathIndex is written only when there is one.
    std::optional<Vector3> GetPosition(const Sphere& marker, int side, float distance, int& pathIndex) const;
    // Arc length from a (behind) forward to b (ahead), on this ball's path.
    float GetDistance(const Sphere& a, const Sphere& b) const;
    float DistanceToIndex() const;
    float GetDistanceToEnd() const;
    // The waypoint the ball is moving to.
    Vector3 destination() const;

    // --- operations ---
    void Init(SphereController& controller);
    void Move();
    void Fly();
    // Closes this shot's own Flying entry, once: an ultimate shot flies on after closing
    // it and must not close the entry of a shot fired after it.
    void EndFlight();
    void SetSpeed(float s);
    void SetSpeedAtOnce(float s);
    void ChangeSpeedValue(float from, float to, float time);
    float GetRemainingTime() const;
    void BeginBackwarding();
    void EndBackwarding();
    void OnDirectionChanged();
    // Rolling along the path; the pusher turns to face the path instead.
    virtual void UpdateRotation(float speed);
    // Rolling in the launcher and in flight.
    void UpdateRotation(Vector3 velocity, float speed);
    void MyUpdate();
    // Moves a head along its path; false when it fell into the hole.
    bool UpdateLeaderPosition(float speed);
    void EndRollBackAtEntry();
    void MeetOverlappedPart();
    void BreakIce();
    // All ice off at once, cover and all (the hammer, thawing, the ultimate shot).
    void RemoveIce();
    void Explode();
    void MyDestroy();
    void OnRemove();
    // --- joining a fired ball ---
    void BeginJoining();
    // Pushes the part ahead of the gap forward to make room.
    void PushHeadToJoin();
    // Takes this ball's push off the part ahead again, for a join that ends without
    // linking that part back (the ball is lost, or its leader went first).
    void TakeOffPush();
    // Unlinks this ball from its follower.
    void OnCut();
    // Explodes the given pusher and, when this head may, speeds it up to catch the segment ahead.
    void BeginReplacingPusher(Sphere* pusher);
    void EndReplacingPusher();
    // Second half of a completed join, run by the controller after every ball has moved.
    void MyLateUpdate();

    // --- runs ---
    // The run of equal balls through this one, front to back; empty for a ghost.
    std::vector<Sphere*> GetTheSames();
    std::vector<Sphere*> GetTheSamesOfMultiColor();
    // Up to radius leaders (nearest first), this ball, then up to radius followers.
    std::vector<Sphere*> GetAroundSpheres(int radius);

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);

protected:
    // Shadow and ice cover follow the ball.
    void PlaceAttachments();

private:
    void OnUpdateSpeed(float v) { speed = v; }
    void OnCompleteUpdateSpeed() { tweeningTo.reset(); }
    void JoinStep();
};

}  // namespace chain
