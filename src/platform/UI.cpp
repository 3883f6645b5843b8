#include "platform/UI.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace platform {

bool UIButton::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    auto listeners = onClick;  // a listener may change the list
    for (auto& f : listeners)
        if (f) f();
    return true;
}

void UIButton::DumpState(nlohmann::json& out) const { out["interactable"] = interactable; }

void RegisterUITypes(ComponentRegistry& registry) {
    registry.Register<UIButton>("Button").Field("interactable", &UIButton::interactable);
}

bool PressButton(Engine& engine, const std::string& objectName, std::string& why) {
    GameObject* o = engine.Find(objectName);
    if (!o) {
        why = "no active object named \"" + objectName + "\"";
        return false;
    }
    auto* b = o->GetComponent<UIButton>();
    if (!b) {
        why = "object \"" + objectName + "\" has no Button";
        return false;
    }
    if (!b->Click()) {
        why = "button \"" + objectName + "\" is not interactable";
        return false;
    }
    return true;
}

}  // namespace platform
