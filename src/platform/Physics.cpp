/*
 * Colliders register once on waking and keep a rising serial, and Step turns their overlaps into
 * trigger callbacks. Gather takes a world-space shape of every collider that takes part, FindPairs
 * sorts their boxes into a grid and tests those that share a cell, and Step merges the result with
 * the previous contacts to learn which pairs ended or started. Deliver then calls the components.
 * The merge depends on one order throughout: the registered list, the entries and the found pairs
 * all run by ascending serial. OverlapSphere is separate and scans the registered colliders
 * directly.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace platform {

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float Axis(Vector3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool BoxesTouch(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Clamping the centre to the box gives the box's nearest point, or the centre itself when it lies
// inside. With centre (3,0,0), radius 2 and a box ending at x = 1, that point is (1,0,0) and 4 <=
// 4 counts as touching. std::clamp needs min <= max on each axis, which WorldShape ensures by
// making box half extents non-negative.
bool SphereTouchesBox(Vector3 c, float r, const Bounds& box) {
    Vector3 p{std::clamp(c.x, box.min.x, box.max.x), std::clamp(c.y, box.min.y, box.max.y),
              std::clamp(c.z, box.min.z, box.max.z)};
    return (c - p).SqrMagnitude() <= r * r;
}

nlohmann::json ToJson(Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Tells every live component of `self`'s object about `other`. Stops as soon as either side
// is destroyed, so a callback that destroys one of them ends the pair's delivery there.
template <class Hook>
bool Tell(Collider& self, Collider& other, Hook hook) {
    auto comps = self.gameObject().components();  // a callback may add or remove components
    for (const auto& c : comps) {
        // Checked again for each component, because the previous callback may have destroyed
        // either side. The references stay usable for this check because Deliver holds both
        // colliders.
        if (!detail::IsAlive(&self) || !detail::IsAlive(&other)) return false;
        if (c->destroyed()) continue;
        hook(*c, other);
    }
    // The last callback can also destroy a side, so the result is computed afresh; Deliver uses it
    // to decide whether the other object still hears.
    return detail::IsAlive(&self) && detail::IsAlive(&other);
}
}  // namespace

// --- colliders ---

Bounds Collider::bounds() const { return PhysicsSystem::WorldShape(*this).bounds(); }

void Collider::Awake() { engine().physics().Register(*this); }

Vector3 SphereCollider::worldCenter() const { return PhysicsSystem::WorldShape(*this).center; }

float SphereCollider::worldRadius() const { return PhysicsSystem::WorldShape(*this).radius; }

// Writes the local fields as set, before the transform's scale and rotation are applied.
void SphereCollider::DumpState(nlohmann::json& out) const {
    out["radius"] = radius;
    out["center"] = ToJson(center);
}

void BoxCollider::DumpState(nlohmann::json& out) const {
    out["size"] = ToJson(size);
    out["center"] = ToJson(center);
}

// --- shapes ---

PhysicsSystem::Shape PhysicsSystem::WorldShape(const Collider& c) {
    const Transform& t = c.transform();
    Vector3 scale = t.lossyScale();
    Quaternion rot = t.rotation();
    // The offset is scaled first and rotated second, so a non-uniform scale acts along the
    // object's own axes.
    Vector3 offset = Vector3::Scale(scale, c.center);
    if (!(rot == Quaternion::Identity())) offset = rot * offset;
    Shape s;
    s.kind = c.shape();
    s.center = t.position() + offset;
    if (s.kind == Collider::Shape::Sphere) {
        Vector3 a = Abs(scale);
        // A negative radius counts as zero, and mirrored scales count by size: radius 0.5 under
        // scale (1,-3,2) gives 1.5.
        float r = std::max(0.0f, static_cast<const SphereCollider&>(c).radius) * std::max({a.x, a.y, a.z});
        s.radius = r;
        // Filling half for spheres too lets bounds() work without looking at the kind.
        s.half = {r, r, r};
    } else {
        // Abs keeps min <= max in bounds() for a negative size or scale: size 2 under scale -3
        // gives a half extent of 3, not -3.
        s.half = Abs(Vector3::Scale(scale, static_cast<const BoxCollider&>(c).size)) * 0.5f;
    }
    return s;
}

bool PhysicsSystem::Overlaps(const Shape& a, const Shape& b) {
    using K = Collider::Shape;
    if (a.kind == K::Sphere && b.kind == K::Sphere) {
        float r = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() <= r * r;
    }
    if (a.kind == K::Box && b.kind == K::Box) return BoxesTouch(a.bounds(), b.bounds());
    // A mixed pair is put in sphere, box order, so the result does not depend on the argument
    // order.
    const Shape& sphere = a.kind == K::Sphere ? a : b;
    const Shape& box = a.kind == K::Sphere ? b : a;
    return SphereTouchesBox(sphere.center, sphere.radius, box.bounds());
}

// --- system ---

void PhysicsSystem::RegisterTypes(ComponentRegistry& registry) {
    registry.Register<SphereCollider>("SphereCollider")
        .Field("radius", &SphereCollider::radius)
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger);
    registry.Register<BoxCollider>("BoxCollider")
        .Field("size", &BoxCollider::size)
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger);
}

void PhysicsSystem::Register(Collider& c) {
    // Serial 0 means not registered, so a repeated call changes nothing and the first serial
    // handed out is 1.
    if (c.colliderSerial_ != 0) return;
    c.colliderSerial_ = ++nextSerial_;
    // Appending keeps the list in serial order. The weak handle does not keep the collider alive,
    // and the raw pointer may be followed only while that handle has not expired.
    colliders_.push_back({std::static_pointer_cast<Collider>(c.shared_from_this()), &c});
}

void PhysicsSystem::Gather() {
    entries_.clear();
    hot_.clear();
    // Expired colliders must go before the loop below follows raw pointers. Erasing keeps the
    // order of the rest, so entries still come out by serial.
    std::erase_if(colliders_, [](const Registered& r) { return r.weak.expired(); });
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i].raw;
        if (!detail::IsAlive(c) || !c->started() || !c->isActiveAndEnabled()) continue;
        Shape s = WorldShape(*c);
        Bounds b = s.bounds();
        if (!Finite(b.min) || !Finite(b.max)) continue;  // a broken transform must not poison the grid
        // hot_ and entries_ are filled together, so one index means the same collider in both;
        // FindPairs relies on this.
        hot_.push_back(Hot{b, {}, {}, &c->gameObject()});
        entries_.push_back(Entry{c, i, s});
    }
}

void PhysicsSystem::FindPairs() {
    found_.clear();
    const size_t n = hot_.size();
    if (n < 2) return;

    // Uniform grid sized to the average collider, so each one covers a few cells.
    Bounds world = hot_[0].box;
    double diameter = 0;
    for (const Hot& h : hot_) {
        world.min = {std::min(world.min.x, h.box.min.x), std::min(world.min.y, h.box.min.y),
                     std::min(world.min.z, h.box.min.z)};
        world.max = {std::max(world.max.x, h.box.max.x), std::max(world.max.y, h.box.max.y),
                     std::max(world.max.z, h.box.max.z)};
        Vector3 d = h.box.max - h.box.min;
        diameter += std::max({d.x, d.y, d.z});
    }
    // The lower limit keeps the cell size above zero when every collider is a point, since it is
    // used as a divisor below.
    float cell = std::max(static_cast<float>(diameter / static_cast<double>(n)), 1e-4f);
    // A sparse scene would get a huge grid; coarser cells keep it near the collider count.
    const double maxCells = std::max<double>(64, 4.0 * static_cast<double>(n));
    int dims[3];
    // Doubles the cell until the grid fits. Ten colliders allow 64 cells; a 100 x 100 x 1 world
    // with cell size 1 goes from 65*65*2 cells down to 7*7*1 = 49 at size 16.
    for (;;) {
        double total = 1;
        for (int k = 0; k < 3; ++k) {
            double span = Axis(world.max, k) - Axis(world.min, k);
            // The cap is applied before the cast, so a very wide span cannot overflow the int.
            dims[k] = static_cast<int>(std::min(span / cell, maxCells)) + 1;
            total *= dims[k];
        }
        if (total <= maxCells) break;
        cell *= 2;
    }
    const float inv = 1.0f / cell;
    auto cellOf = [&](float v, int k) {
        // The world's far edge, or rounding in the multiplication, can land one past the last
        // cell, so the index is clamped.
        int i = static_cast<int>((v - Axis(world.min, k)) * inv);
        return std::clamp(i, 0, dims[k] - 1);
    };
    auto index = [&](int x, int y, int z) { return static_cast<size_t>((z * dims[1] + y) * dims[0] + x); };

    // Bucket entries by cell (counting sort), each cell listing them in entry order.
    const size_t cells = static_cast<size_t>(dims[0]) * dims[1] * dims[2];
    // Counts are stored one slot late so that the running sum yields starts: cells holding 2, 0
    // and 1 items give 0,2,0,1 and then 0,2,2,3. The extra last slot ends the final cell.
    cellStart_.assign(cells + 1, 0);
    for (Hot& h : hot_) {
        for (int k = 0; k < 3; ++k) {
            h.cellMin[k] = cellOf(Axis(h.box.min, k), k);
            h.cellMax[k] = cellOf(Axis(h.box.max, k), k);
        }
        for (int z = h.cellMin[2]; z <= h.cellMax[2]; ++z)
            for (int y = h.cellMin[1]; y <= h.cellMax[1]; ++y)
                for (int x = h.cellMin[0]; x <= h.cellMax[0]; ++x) ++cellStart_[index(x, y, z) + 1];
    }
    for (size_t i = 0; i < cells; ++i) cellStart_[i + 1] += cellStart_[i];
    cellItems_.resize(cellStart_[cells]);
    // Filling moves each start to the next cell's; shifting by one afterwards restores them.
    for (uint32_t i = 0; i < n; ++i) {
        const Hot& h = hot_[i];
        for (int z = h.cellMin[2]; z <= h.cellMax[2]; ++z)
            for (int y = h.cellMin[1]; y <= h.cellMax[1]; ++y)
                for (int x = h.cellMin[0]; x <= h.cellMax[0]; ++x) cellItems_[cellStart_[index(x, y, z)]++] = i;
    }
    // Runs downwards so that each slot reads its neighbour before that one is overwritten. In the
    // example of 2, 0 and 1 items, filling leaves 2,2,3,3 and this restores 0,2,2,3.
    for (size_t i = cells; i > 0; --i) cellStart_[i] = cellStart_[i - 1];
    cellStart_[0] = 0;

    // Each entry looks for later entries in its own cells, so pairs come out grouped by
    // their first entry and only each group needs sorting.
    for (uint32_t ia = 0; ia < n; ++ia) {
        const Hot& a = hot_[ia];
        const size_t groupBegin = found_.size();
        for (int z = a.cellMin[2]; z <= a.cellMax[2]; ++z)
            for (int y = a.cellMin[1]; y <= a.cellMax[1]; ++y)
                for (int x = a.cellMin[0]; x <= a.cellMax[0]; ++x) {
                    size_t ci = index(x, y, z);
                    // A cell lists its entries in entry order, so the later ones are at its end.
                    for (uint32_t p = cellStart_[ci + 1], begin = cellStart_[ci]; p > begin;) {
                        const uint32_t ib = cellItems_[--p];
                        if (ib <= ia) break;
                        const Hot& b = hot_[ib];
                        // Touching boxes have cell ranges that meet on every axis, so the larger
                        // of the two minimums is a cell in both. Ranges 1..3 and 2..5 first meet
                        // at 2, and the pair is accepted there alone, so found_ has no duplicates.
                        if (!BoxesTouch(a.box, b.box)) continue;
                        // A pair sharing several cells is tested only in the first one.
                        if (std::max(a.cellMin[0], b.cellMin[0]) != x || std::max(a.cellMin[1], b.cellMin[1]) != y ||
                            std::max(a.cellMin[2], b.cellMin[2]) != z)
                            continue;
                        if (a.owner == b.owner) continue;
                        if (!Overlaps(entries_[ia].shape, entries_[ib].shape)) continue;
                        found_.push_back(MakeFound(ia, ib));
                    }
                }
        // Partners were met in cell order, not index order. Since ia only grows, sorting each
        // group leaves the whole list sorted, as the merge in Step requires.
        std::sort(found_.begin() + static_cast<std::ptrdiff_t>(groupBegin), found_.end());
    }
}

void PhysicsSystem::Step() {
    Gather();
    FindPairs();

    // Compare with last step; both lists are sorted by serials.
    std::vector<Contact> ended;
    std::vector<Found> started;
    std::vector<Contact> now;
    now.reserve(found_.size());
    auto less = [](uint64_t l1, uint64_t h1, uint64_t l2, uint64_t h2) { return l1 != l2 ? l1 < l2 : h1 < h2; };
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < found_.size()) {
        uint64_t lo = 0, hi = 0;
        if (j < found_.size()) {
            lo = entries_[FoundA(found_[j])].collider->colliderSerial_;
            hi = entries_[FoundB(found_[j])].collider->colliderSerial_;
        }
        // An old contact that sorts before the next found pair cannot turn up later, so it has
        // ended. Old (1,2),(1,4) against found (1,3),(1,4) ends (1,2), starts (1,3) and keeps
        // (1,4). The exhausted check comes first, so the zero lo and hi are never compared.
        if (j == found_.size() || (i < contacts_.size() && less(contacts_[i].lo, contacts_[i].hi, lo, hi))) {
            ended.push_back(std::move(contacts_[i++]));
            continue;
        }
        const Found f = found_[j++];
        if (i < contacts_.size() && contacts_[i].lo == lo && contacts_[i].hi == hi) {
            now.push_back(std::move(contacts_[i++]));  // still touching: keep its handles
        } else {
            started.push_back(f);
            now.push_back(Contact{lo, hi, colliders_[entries_[FoundA(f)].registered].weak,
                                  colliders_[entries_[FoundB(f)].registered].weak});
        }
    }
    // Replaced before any callback runs, so contactCount() called from one already reports this
    // step's pairs.
    contacts_ = std::move(now);
    Deliver(ended, started);
    // Cleared only after Deliver, which looks up started pairs here. The raw pointers must not be
    // used past this step.
    entries_.clear();
}

void PhysicsSystem::Deliver(const std::vector<Contact>& ended, const std::vector<Found>& started) {
    // Every collider of a started pair is held until its events are out: a callback may
    // free memory (a scene loaded at once).
    std::vector<std::shared_ptr<Collider>> held;
    held.reserve(2 * started.size());
    for (const Found f : started) {
        held.push_back(std::static_pointer_cast<Collider>(entries_[FoundA(f)].collider->shared_from_this()));
        held.push_back(std::static_pointer_cast<Collider>(entries_[FoundB(f)].collider->shared_from_this()));
    }
    for (const Contact& c : ended) {
        // The locked handles keep both colliders in memory through their own callbacks, even if
        // one of them destroys the other.
        auto a = c.a.lock();
        auto b = c.b.lock();
        // A destroyed side ends the pair without an exit.
        if (!a || !b || !detail::IsAlive(a.get()) || !detail::IsAlive(b.get())) continue;
        auto exit = [](Component& comp, Collider& other) { comp.OnTriggerExit(other); };
        if (Tell(*a, *b, exit)) Tell(*b, *a, exit);
    }
    for (size_t k = 0; k < started.size(); ++k) {
        // held stores each pair side by side, lower serial first, so pair k sits at 2k and 2k + 1.
        // Being held keeps the memory but not the alive state, hence the check that follows.
        Collider& a = *held[2 * k];
        Collider& b = *held[2 * k + 1];
        if (!detail::IsAlive(&a) || !detail::IsAlive(&b)) continue;
        auto enter = [](Component& comp, Collider& other) { comp.OnTriggerEnter(other); };
        if (Tell(a, b, enter)) Tell(b, a, enter);
    }
}

// Tests every registered collider without the grid, using current transforms, so the cost grows
// with their number. The returned pointers own nothing, so a caller should not keep them past the
// colliders' lifetime.
std::vector<Collider*> PhysicsSystem::OverlapSphere(Vector3 center, float radius) const {
    Shape probe;
    probe.kind = Collider::Shape::Sphere;
    probe.center = center;
    probe.radius = std::max(0.0f, radius);
    probe.half = {probe.radius, probe.radius, probe.radius};
    std::vector<Collider*> out;
    for (const auto& r : colliders_) {
        // The list is only cleaned in Gather, so expired entries can still be here and must be
        // skipped before raw is followed.
        if (r.weak.expired()) continue;
        Collider* c = r.raw;
        if (!detail::IsAlive(c) || !c->isActiveAndEnabled()) continue;
        if (Overlaps(probe, WorldShape(*c))) out.push_back(c);
    }
    return out;
}

}  // namespace platform
