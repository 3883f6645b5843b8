/*
 * Implements the scene tree's objects: transforms that work out world values on demand, components
 * that report to the engine, and game objects that hold both. World values come from the parent's
 * and are kept, with bits in kept_ telling which are valid until ForgetWorld clears them. Activity
 * is kept in a similar way, stamped with the engine's hierarchy counter. Changes of parent,
 * activity or enabled state update the data first and then go through Engine, which runs the
 * callbacks.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace platform {

namespace detail {
bool IsAlive(const GameObject* o) { return o && !o->destroyed(); }
// A component also counts as gone once its object is marked, even before its own flag is set.
bool IsAlive(const Component* c) { return c && !c->destroyed() && !c->gameObject().destroyed(); }
}  // namespace detail

// --- Transform ---


Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const { return owner_.children().size(); }

// An index past the end throws, through at(). Destroyed children still count here until the engine
// frees them.
Transform& Transform::GetChild(size_t i) const { return owner_.children().at(i)->transform(); }

// Walks one name per round: "A/B" looks for child A, then for B under it. The first child with a
// matching name is taken without trying later namesakes, inactive ones included, and an empty path
// gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const auto& c : at->owner_.children())
            if (!c->destroyed() && c->name() == part) {
                next = &c->transform();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

// Clears the whole subtree, because every descendant's world values build on this one's.
void Transform::ForgetWorld() const {
    kept_ = 0;
    for (const auto& c : owner_.children()) c->transform().ForgetWorld();
}

Vector3 Transform::FindPosition() const {
    Transform* p = parent();
    // A root's world values are its own; the mark also says something below may keep
    // values worked out from them.
    position_ = p ? p->TransformPoint(localPosition_) : localPosition_;
    kept_ |= kPosition;
    return position_;
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::FindRotation() const {
    Transform* p = parent();
    // Normalizing at each level keeps rounding errors from building up in the quaternion's length
    // down a deep tree.
    rotation_ = p ? (p->rotation() * localRotation_).Normalized() : localRotation_;
    kept_ |= kRotation;
    return rotation_;
}

float Transform::eulerZ() const {
    if (kept_ & kEulerZ) return eulerZ_;
    eulerZ_ = rotation().EulerAngles().z;  // keeps the rotation too, so a change above reaches here
    kept_ |= kEulerZ;
    return eulerZ_;
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = parent();
    // Undoes the parent's turn: under a parent at 90 degrees about Z, a world angle of 120 is
    // stored as a local 30.
    SetLocalRotation(p ? (p->rotation().Inverse() * world).Normalized() : world);
}

Vector3 Transform::FindScale() const {
    Transform* p = parent();
    // Multiplies axis by axis and ignores turns between levels, so uneven scaling above a rotated
    // child is only approximated.
    scale_ = p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
    kept_ |= kScale;
    return scale_;
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation((localRotation_ * q).Normalized());
    else
        SetRotation((q * rotation()).Normalized());
}

bool Transform::IsTranslationOnly() const {
    if (kept_ & kPlain) return plain_;
    const Transform* p = parent();
    const bool above = !p || p->IsTranslationOnly();  // asked first, so the parent keeps it too
    // True when neither this transform nor an ancestor turns or scales, so converting a point
    // takes a single addition or subtraction.
    plain_ = above && localRotation_ == Quaternion{} && localScale_ == Vector3{1, 1, 1};
    kept_ |= kPlain;
    return plain_;
}

// Most objects (every marble) hang under plain holders: skip the turn and scale there.
Vector3 Transform::TransformPoint(Vector3 local) const {
    if (IsTranslationOnly()) return position() + local;
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    if (IsTranslationOnly()) return world - position();
    // Reverses TransformPoint step by step: move, turn back, then divide by the scale. With
    // position 10 and scale 2, world 16 returns to 3.
    Vector3 v = rotation().Inverse() * (world - position());
    Vector3 s = lossyScale();
    // An axis scaled to 0 has no inverse; it yields 0 rather than infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == owner_.parent_) return;
    for (GameObject* a = np; a; a = a->parent_)
        if (a == &owner_) return;  // would make a cycle
    // Read before Reparent, which discards the kept world values. Position and rotation are
    // restored afterwards but scale is not, and callbacks fired by the move run before the
    // restoring.
    Vector3 wp = position();
    Quaternion wr = rotation();
    owner_.engine().Reparent(owner_, np);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
    }
}

// --- Component ---

Transform& Component::transform() const { return gameObject_->transform(); }
Engine& Component::engine() const { return gameObject_->engine(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // A destroyed component still records the flag but gets no callbacks from it; the engine's
    // destruction pass sends the last OnDisable.
    if (destroyed_) return;
    engine().ComponentEnabledChanged(*this, e);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

const std::string& Component::TypeName() const {
    static const std::string unnamed = "Component";
    return typeInfo_ ? typeInfo_->name : unnamed;
}

void Component::StartCoroutine(Task task) {
    // The task is dropped without running if the object is inactive. The component's own enabled
    // flag is not asked, so a disabled one can still start a sequence.
    if (destroyed_ || !gameObject_->activeInHierarchy()) return;
    Engine& e = engine();
    e.coroutines().Start(*this, std::move(task), e.time().time, e.time().frameCount);
}

void Component::StopAllCoroutines() { engine().coroutines().StopAll(this); }

// --- GameObject ---

GameObject::GameObject(Engine& engine, std::string name, uint64_t id)
    : engine_(engine), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // The kept answer holds as long as the engine's counter has not moved; otherwise the ancestors
    // are walked up to the first inactive one.
    if (activeAt_ == engine_.hierarchyChanges()) return activeInHierarchy_;
    bool active = true;
    for (const GameObject* o = this; o && active; o = o->parent_) active = o->activeSelf_;
    activeInHierarchy_ = active;
    activeAt_ = engine_.hierarchyChanges();
    return active;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    // Must come between the new flag and the second reading, or activeInHierarchy would return the
    // old kept answer. Under an inactive parent both readings are false and no callbacks run.
    engine_.HierarchyChanged();
    bool now = activeInHierarchy();
    if (was != now && live_ && !destroyed_) engine_.HierarchyActiveChanged(*this, now);
}

Component& GameObject::AddComponent(std::shared_ptr<Component> c, const TypeInfo* info) {
    Component& ref = *c;
    ref.gameObject_ = this;
    // Without given type information the registry is asked by the object's dynamic type; if that
    // finds nothing, TypeName falls back to "Component" and SendMessage skips it.
    if (!info) info = engine_.registry().Find(std::type_index(typeid(ref)));
    ref.typeInfo_ = info;
    ref.serial_ = engine_.NextSerial();
    kinds_ |= ref.kinds_;
    components_.push_back(std::move(c));
    // Comes last because Awake and OnEnable can run inside it and need the owner, type and list
    // entry in place.
    engine_.ComponentAdded(ref);
    return ref;
}

// Calls the named method on each component whose type registers it, disabled ones included, and
// tells whether there was one.
bool GameObject::SendMessage(std::string_view method) {
    bool any = false;
    // Copy: a message may add or remove components.
    auto comps = components_;
    for (const auto& c : comps) {
        if (c->destroyed_ || !c->typeInfo_) continue;
        auto it = c->typeInfo_->methods.find(method);
        if (it == c->typeInfo_->methods.end()) continue;
        any = true;
        it->second(*c);
    }
    return any;
}

}  // namespace platform
