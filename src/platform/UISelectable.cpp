/*
 * Picks the feedback tint; the disabled colour wins over the pressed one.
 */
#include "platform/UISelectable.h"

namespace platform {

Color UISelectable::FeedbackTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : Color::White();
}

}  // namespace platform
