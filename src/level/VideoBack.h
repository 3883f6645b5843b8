#pragma once
// The second chance, offered when the fifth marble has fallen into the hole: give up,
// replay, or (with the shop and reward videos, later) buy a push back.
#include "meta/YesNoDialog.h"
#include "platform/UIToggle.h"

namespace level {

class VideoBack : public meta::YesNoDialog {
public:
    static inline VideoBack* instance = nullptr;
    static constexpr float FREEZE_DELAY = 0.5f;  // seconds before the chains stand still

    platform::Ref<platform::UIButton> giveUpButton;
    platform::Ref<platform::UIButton> replayButton;
    platform::Ref<platform::UIToggle> toggle;

    void DongOver();
    void ReplayClick();
    void CloseDialog() override;
    void OnToggleChanged();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace level
