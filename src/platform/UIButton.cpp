#include "platform/UIButton.h"

#include <nlohmann/json.hpp>

namespace platform {

bool UIButton::Click() {
    if (!IsInteractable()) return false;
    auto listeners = onClick;  // a listener may change the list
    for (auto& f : listeners)
        if (f) f();
    return true;
}

void UIButton::DumpState(nlohmann::json& out) const {
    out["interactable"] = interactable;
    out["pressed"] = pressed();
}

}  // namespace platform
