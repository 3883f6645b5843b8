#pragma once
// Weak handles to scene objects and components. A handle reads as absent as soon as
// its target is destroyed (even before the memory goes at the frame's safe point),
// so game code can always ask "is my leader still there".
#include <memory>
#include <type_traits>

namespace platform {

class GameObject;
class Component;

namespace detail {
bool IsAlive(const GameObject* o);
bool IsAlive(const Component* c);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : p_(o.weak()), raw_(o.weak().expired() ? nullptr : o.raw()) {}

    // The target, or nullptr once it is destroyed. Everything runs on the main thread, so
    // a target that has not expired cannot go away under us: no need to lock (and count).
    T* get() const {
        if (!raw_ || p_.expired()) return nullptr;
        return detail::IsAlive(raw_) ? raw_ : nullptr;
    }
    // The pointer the handle was made from, alive or not; for conversions only.
    T* raw() const { return raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        p_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return p_; }

    // Cast to a derived type; absent when the target is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(std::dynamic_pointer_cast<U>(p_.lock()));
    }

private:
    std::weak_ptr<T> p_;
    T* raw_ = nullptr;
};

}  // namespace platform
