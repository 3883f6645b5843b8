#pragma once
// A row of tabs: one content page and one "selected" marker show at a time.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UIButton.h"

namespace meta {

class TabBehaviour : public platform::Component {
public:
    std::vector<platform::Ref<platform::UIButton>> tabButtons;  // button i opens tab i
    std::vector<platform::Ref<platform::GameObject>> tabContents;
    std::vector<platform::Ref<platform::GameObject>> selectedTabs;
    int currentTab = 0;

    void TabChanged(int index);
    void SetCurrentTab(int index) { TabChanged(index); }

    void Start() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace meta
