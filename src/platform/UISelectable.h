#pragma once
// The shared part of widgets a finger presses: interactable flag and press feedback.
// The interface's pointer handling presses and releases them; Click is the whole tap.
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace platform {

class UISelectable : public Component {
public:
    static constexpr uint16_t kKind = kind::UISelectable;
    using KindClass = UISelectable;
    UISelectable() { MarkKind(kKind); }
    bool interactable = true;
    // While held down, the widget's subtree draws this much smaller and tinted.
    float pressedScale = 0.95f;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    // A widget that cannot be used is greyed out.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool pressed() const { return pressed_; }
    // A full tap; false when it cannot be used.
    virtual bool Click() = 0;

    // Drawing feedback for the current state.
    float FeedbackScale() const { return pressed_ && IsInteractable() ? pressedScale : 1.0f; }
    Color FeedbackTint() const;

    // For the pointer handling.
    void SetPressed(bool p) { pressed_ = p && IsInteractable(); }
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace platform
