#pragma once
// An on/off switch: a tap flips it; the graphic (a check mark) shows while it is on.
#include <functional>
#include <vector>

#include "platform/Ref.h"
#include "platform/UISelectable.h"

namespace platform {

class UIToggle : public UISelectable {
public:
    // Writing it directly shows on the graphic next frame without notifying; SetIsOn notifies.
    bool isOn = false;
    // Shown while on; when unset, a child named "graphic" is used.
    Ref<GameObject> graphic;
    std::vector<std::function<void(bool)>> onValueChanged;

    void SetIsOn(bool on, bool notify = true);
    bool Click() override;

    void Start() override { ShowGraphic(); }
    void Update() override { ShowGraphic(); }
    void DumpState(nlohmann::json& out) const override;

private:
    void ShowGraphic();
};

}  // namespace platform
