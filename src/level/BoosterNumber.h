#pragma once
#include <string>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UIText.h"

namespace level {

// The count label of one booster button.
class BoosterNumber : public platform::Component {
public:
    int boosterID = 0;
    platform::Ref<platform::UIText> text;  // the one on this object when unset
    // Written before the count ("Owned" gives "Owned 2"); the bare count when empty.
    std::string caption;

    void UpdateUI();
    void OnBoosterNumberChanged(int id);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Event<int>::Id subscription_ = 0;
    bool subscribed_ = false;
};

}  // namespace level
