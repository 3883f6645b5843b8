#pragma once
// A button: a tap (down and up over it) runs its click listeners.
#include <functional>
#include <vector>

#include "platform/UISelectable.h"

namespace platform {

class UIButton : public UISelectable {
public:
    UIButton() { MarkQuiet(typeid(UIButton)); }
    std::vector<std::function<void()>> onClick;
    // Runs the click listeners when the button can be clicked; false when it cannot.
    bool Click() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace platform
