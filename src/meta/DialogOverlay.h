#pragma once
// The dim layer behind dialogs: on while any dialog is open, off when the last closes
// and whenever a new scene loads.
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UIImage.h"

namespace meta {

class DialogOverlay : public platform::Component {
public:
    platform::Ref<platform::UIImage> overlay;  // its own image when unset

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void SetShown(bool shown);
    platform::Event<>::Id openedId_ = 0, closedId_ = 0;
};

}  // namespace meta
