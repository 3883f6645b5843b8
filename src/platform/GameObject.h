#pragma once
// Scene objects, their transforms and the component base class.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace platform {

class Engine;
class GameObject;
class Collider;
class Renderer;
struct TypeInfo;

enum class Space { Self, World };

// The component classes the engine's own passes look for every frame (drawing, the
// interface walk, contacts). Each marks its components with its bit, and an object knows
// the bits of all its components, so a pass skips an object at once and finds the
// component without a cast.
namespace kind {
enum : uint16_t {
    Renderer = 1,
    UIGraphic = 2,
    Canvas = 4,
    RectTransform = 8,
    UISelectable = 16,
    UIMask = 32,
    UIScrollRect = 64,
};
}

// A class with its own bit declares `static constexpr uint16_t kKind` and
// `using KindClass = itself`; classes below it inherit the bit but not the shortcut.
template <class T>
constexpr uint16_t KindBit() {
    if constexpr (requires {
                      T::kKind;
                      typename T::KindClass;
                  })
        if constexpr (std::is_same_v<typename T::KindClass, T>) return T::kKind;
    return 0;
}

// Position, rotation and scale relative to the parent; world values are derived.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;
    size_t childCount() const;
    Transform& GetChild(size_t i) const;
    // Finds a descendant by a "/"-separated path of names.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        Moved();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // A kept value is read here, without a call.
    Vector3 position() const { return (kept_ & kPosition) ? position_ : FindPosition(); }
    void SetPosition(Vector3 world);
    Quaternion rotation() const { return (kept_ & kRotation) ? rotation_ : FindRotation(); }
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    // eulerAngles().z, kept like the other world values: drawing reads it every frame.
    float eulerZ() const;
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const { return (kept_ & kScale) ? scale_ : FindScale(); }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }

    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // No turn and no scale anywhere from here up to the root: points only shift.
    bool IsTranslationOnly() const;
    // Forgets the world values kept here and below, as after a change of parent.
    void ForgetWorld() const;

private:
    Vector3 FindPosition() const;
    Quaternion FindRotation() const;
    Vector3 FindScale() const;
    // A local change makes the world values here and below stale.
    void Moved() {
        if (kept_) ForgetWorld();
    }

    GameObject& owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    // World values are read far more often than anything moves, so each is kept until a
    // change here or above. A value kept here is kept in the parent too, so a transform
    // keeping nothing has nothing kept below it either.
    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kPlain = 8, kEulerZ = 16 };
    mutable uint8_t kept_ = 0;
    mutable bool plain_ = false;
    mutable float eulerZ_ = 0;
    mutable Vector3 position_{};
    mutable Quaternion rotation_{};
    mutable Vector3 scale_{};
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const { return tag() == t; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;

    // The component's type name in content files and dumps.
    const std::string& TypeName() const;
    const TypeInfo* typeInfo() const { return typeInfo_; }

    void StartCoroutine(Task task);
    void StopAllCoroutines();

    template <class T = Component>
    Ref<T> Self() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // Lifecycle, called by the engine in the documented frame order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Adds this component's fields to the state dump.
    virtual void DumpState(nlohmann::json& /*out*/) const {}
    // Drawing asks every component each frame; this is cheaper than a cast.
    virtual Renderer* AsRenderer() { return nullptr; }
    // The kind bits of this component's classes.
    uint16_t kinds() const { return kinds_; }

    // Its Update and LateUpdate do nothing, so the frame's passes leave it out.
    bool quiet() const { return quietClass_ && *quietClass_ == typeid(*this); }

protected:
    void MarkKind(uint16_t bits) { kinds_ |= bits; }
    // For an engine class whose Update and LateUpdate do nothing: components of exactly
    // that class are quiet (a subclass may have its own).
    void MarkQuiet(const std::type_info& exactly) { quietClass_ = &exactly; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool startQueued_ = false;
    const TypeInfo* typeInfo_ = nullptr;
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool onEnableCalled_ = false;
    uint16_t kinds_ = 0;
    const std::type_info* quietClass_ = nullptr;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Engine& engine, std::string name, uint64_t id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return engine_; }
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Deactivation disables the subtree's components and ends their timed sequences.
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(std::shared_ptr<Component> c, const TypeInfo* info = nullptr);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The first enabled component of the type, or nullptr.
    template <class T>
    T* GetEnabledComponent() const {
        if constexpr (constexpr uint16_t k = KindBit<T>(); k != 0) {
            if (!(kinds_ & k)) return nullptr;
            for (const auto& c : components_)
                if ((c->kinds_ & k) && !c->destroyed_ && c->enabled()) return static_cast<T*>(c.get());
            return nullptr;
        } else {
            for (const auto& c : components_)
                if (!c->destroyed_ && c->enabled())
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // The kind bits of every component it has or had (removed ones may still show).
    uint16_t kinds() const { return kinds_; }

    // Calls the method registered under this name on every component that has one.
    // Returns false when none has it.
    bool SendMessage(std::string_view method);

    Ref<GameObject> Self() { return Ref<GameObject>(shared_from_this()); }

private:
    friend class Engine;
    friend class Transform;
    friend class Content;
    Engine& engine_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    mutable bool activeInHierarchy_ = true;
    mutable uint64_t activeAt_ = 0;  // the hierarchy change count activeInHierarchy_ was found at
    bool destroyed_ = false;
    bool live_ = false;  // awake calls done; the object takes part in the frame
    uint16_t kinds_ = 0;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::move(c), nullptr);
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (constexpr uint16_t k = KindBit<T>(); k != 0) {
        if (!(kinds_ & k)) return nullptr;
        for (const auto& c : components_)
            if ((c->kinds_ & k) && !c->destroyed_) return static_cast<T*>(c.get());
        return nullptr;
    } else {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace platform
