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
    Ref(const std::shared_ptr<T>& p) : p_(p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : p_(o.weak()) {}

    // The target, or nullptr once it is destroyed.
    T* get() const {
        T* t = p_.lock().get();
        return t && detail::IsAlive(t) ? t : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { p_.reset(); }
    const std::weak_ptr<T>& weak() const { return p_; }

    // Cast to a derived type; absent when the target is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(std::dynamic_pointer_cast<U>(p_.lock()));
    }

private:
    std::weak_ptr<T> p_;
};

}  // namespace platform
