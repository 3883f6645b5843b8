/*
 * Keeps the on state, its graphic and its listeners in step; a tap goes through SetIsOn, which
 * does nothing when the value is unchanged.
 */
#include "platform/UIToggle.h"

#include <nlohmann/json.hpp>

namespace platform {

void UIToggle::SetIsOn(bool on, bool notify) {
    if (on == isOn) return;
    isOn = on;
    ShowGraphic();
    if (!notify) return;
    auto listeners = onValueChanged;  // a listener may change the list
    for (auto& f : listeners)
        if (f) f(isOn);
}

bool UIToggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn);
    return true;
}

void UIToggle::ShowGraphic() {
    GameObject* g = graphic.get();
    if (!g)
        if (Transform* t = transform().Find("graphic")) g = &t->gameObject();
    // Runs on each Update, so SetActive is called only when the state differs.
    if (g && g->activeSelf() != isOn) g->SetActive(isOn);
}

void UIToggle::DumpState(nlohmann::json& out) const {
    out["isOn"] = isOn;
    out["interactable"] = interactable;
}

}  // namespace platform
