#pragma once
// The launcher's touch area: relays press, release, drag and click of the pointer on this
// object's collider. The launcher polls it before it decides to fire, so a press that lands
// here is known in the same frame whatever order the components update in.
#include <cstdint>
#include <functional>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"

namespace shooting {

struct PointerEvent {
    platform::Vector2 screen;
    platform::Vector3 world;
};

class UIEvent : public platform::Component, public platform::Singleton<UIEvent> {
public:
    using platform::Singleton<UIEvent>::instance;

    std::function<void(const PointerEvent&)> onPointerClick;
    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;
    std::function<void()> onMouseDrag;

    // Reads this frame's pointer once; later calls in the same frame do nothing.
    void Poll();
    // Whether the pointer's world point lies on this object's collider.
    bool IsPointerOver() const;
    bool pressed() const { return pressed_; }

    void Awake() override;
    void Update() override { Poll(); }
    void OnDisable() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    uint64_t polledFrame_ = 0;
    bool polled_ = false;
    bool pressed_ = false;
    platform::Vector2 lastScreen_{};
};

}  // namespace shooting
