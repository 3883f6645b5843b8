#include "shooting/UIEvent.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/UI.h"

namespace shooting {

namespace {
// The pointer is a point; a tiny sphere stands in for it in the overlap query.
constexpr float kPointerRadius = 0.001f;
}  // namespace

void UIEvent::Awake() { SetInstance(); }

void UIEvent::OnDisable() {
    // A press that cannot end here any more must not stay held.
    if (pressed_) {
        pressed_ = false;
        if (onMouseUp) onMouseUp();
    }
}

void UIEvent::OnDestroy() {
    ClearInstance();
}

bool UIEvent::IsPointerOver() const {
    const platform::Vector3 p = platform::Input::pointerWorld();
    auto hits = engine().physics().OverlapSphere(p, kPointerRadius);
    return std::any_of(hits.begin(), hits.end(), [this](platform::Collider* c) { return &c->gameObject() == &gameObject(); });
}

void UIEvent::Poll() {
    const uint64_t frame = engine().time().frameCount;
    if (polled_ && frame == polledFrame_) return;
    polled_ = true;
    polledFrame_ = frame;

    const auto& in = engine().input();
    // The interface lies above the board: a press on a button there is not ours.
    if (in.pointerPressed() && !pressed_ && !platform::IsPointerOverUI(engine()) && IsPointerOver()) {
        pressed_ = true;
        lastScreen_ = in.pointerScreen();
        if (onMouseDown) onMouseDown();
        return;
    }
    if (!pressed_) return;
    if (in.pointerHeld() && !in.pointerReleased()) {
        if (in.pointerScreen() != lastScreen_) {
            lastScreen_ = in.pointerScreen();
            if (onMouseDrag) onMouseDrag();
        }
        return;
    }
    pressed_ = false;
    if (onMouseUp) onMouseUp();
    if (onPointerClick && IsPointerOver())
        onPointerClick(PointerEvent{in.pointerScreen(), platform::Input::pointerWorld()});
}

void UIEvent::DumpState(nlohmann::json& out) const { out["pressed"] = pressed_; }

}  // namespace shooting
