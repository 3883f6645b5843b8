#pragma once
// Interface widgets.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Registry.h"

namespace platform {

class UIButton : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    // Runs the click listeners when the button can be clicked; false when it cannot.
    bool Click();
    void DumpState(nlohmann::json& out) const override;
};

void RegisterUITypes(ComponentRegistry& registry);

// Clicks the button on the active object of that name; false and a reason when there is
// no such button or it is not interactable.
bool PressButton(Engine& engine, const std::string& objectName, std::string& why);

}  // namespace platform
