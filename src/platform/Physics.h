#pragma once
// Trigger colliders: overlap events only, nothing is pushed apart.
//
// Each frame, after LateUpdate, PhysicsSystem::Step finds the overlapping pairs and
// compares them with last frame's:
//   - a collider takes part when it and its object are not destroyed, it is enabled, its
//     object is active in the hierarchy and it has had its Start (so objects created
//     during a frame join from the next one, like everything else);
//   - two colliders on the same object never pair;
//   - touching counts as overlapping;
//   - every event goes to every not-destroyed component of the object, enabled or not
//     (an exit after deactivation must reach the deactivated object's scripts);
//   - order: all exits of the step first, then all enters; each group sorted by the
//     pair's collider serials (lower, higher); for one pair the lower serial's object
//     hears first. Serials follow the order in which colliders woke up;
//   - a pair that ends because a side was deactivated or disabled delivers its exit;
//     a pair that ends because a side (object or collider) was destroyed is dropped
//     without an exit, for both sides;
//   - a callback may create or destroy anything: delivery runs over a snapshot, and
//     before each call the receiver and the other side are checked again, so a
//     destroyed object hears and causes nothing more.
// Boxes are axis-aligned in world space: their object's rotation turns the centre offset
// but not the box itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace platform {

class Engine;
class PhysicsSystem;

// World-space axis-aligned bounds.
struct Bounds {
    Vector3 min;
    Vector3 max;
};

class Collider : public Component {
public:
    enum class Shape { Sphere, Box };

    // Kept for content and game code that sets it; every collider acts as a trigger.
    bool isTrigger = true;
    Vector3 center{};

    Shape shape() const { return shape_; }
    // Order key for events and queries; 0 until the collider wakes up.
    uint64_t colliderSerial() const { return colliderSerial_; }
    Bounds bounds() const;

    // Sealed so the collider always reaches the physics system.
    void Awake() final;

protected:
    explicit Collider(Shape shape) : shape_(shape) {}

private:
    friend class PhysicsSystem;
    Shape shape_;
    uint64_t colliderSerial_ = 0;
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) { MarkQuiet(typeid(SphereCollider)); }
    float radius = 0.5f;

    // World centre and radius (the radius follows the largest scale axis).
    Vector3 worldCenter() const;
    float worldRadius() const;
    void DumpState(nlohmann::json& out) const override;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) { MarkQuiet(typeid(BoxCollider)); }
    Vector3 size{1, 1, 1};

    void DumpState(nlohmann::json& out) const override;
};

class PhysicsSystem {
public:
    PhysicsSystem() = default;
    static void RegisterTypes(ComponentRegistry& registry);
    void Step();

    // Colliders that overlap the sphere now, sorted by serial. Unlike contacts, this also
    // sees colliders that woke up this frame and have not started yet.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius) const;

    // Pairs that overlapped at the last Step.
    size_t contactCount() const { return contacts_.size(); }

    // The collider's world shape, as used by the overlap tests.
    struct Shape {
        Collider::Shape kind = Collider::Shape::Sphere;
        Vector3 center;
        Vector3 half;  // box half extents; for a sphere, the radius on every axis
        float radius = 0;
        Bounds bounds() const { return {center - half, center + half}; }
    };
    static Shape WorldShape(const Collider& c);
    static bool Overlaps(const Shape& a, const Shape& b);

    // For Collider::Awake.
    void Register(Collider& c);

private:
    struct Contact {
        uint64_t lo = 0, hi = 0;  // collider serials, lo < hi
        std::weak_ptr<Collider> a, b;  // a has serial lo
    };
    // A collider taking part in this step. Nothing is freed before the step's events go
    // out, and those hold the colliders of the pairs they tell about, so no count is
    // taken for the rest.
    struct Entry {
        Collider* collider;
        uint32_t registered;  // its place in colliders_
        Shape shape;
    };
    // What the grid pass reads, kept small and apart from the rest.
    struct Hot {
        Bounds box;
        int cellMin[3], cellMax[3];  // inclusive
        const GameObject* owner;
    };
    // An overlapping pair as entry indices, a < b. Entries are in serial order, so
    // sorting these keys sorts by collider serials.
    using Found = uint64_t;
    static Found MakeFound(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }
    static uint32_t FoundA(Found f) { return static_cast<uint32_t>(f >> 32); }
    static uint32_t FoundB(Found f) { return static_cast<uint32_t>(f); }

    void Gather();
    void FindPairs();
    void Deliver(const std::vector<Contact>& ended, const std::vector<Found>& started);

    uint64_t nextSerial_ = 0;
    struct Registered {
        std::weak_ptr<Collider> weak;
        Collider* raw;
    };
    std::vector<Registered> colliders_;  // wake order
    std::vector<Contact> contacts_;                   // sorted by (lo, hi)
    // Scratch reused every step.
    std::vector<Entry> entries_;
    std::vector<Hot> hot_;
    std::vector<Found> found_;
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellItems_;
};

}  // namespace platform
