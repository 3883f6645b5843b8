#pragma once
// The in-level pause: music and sound switches, back to the map, continue or replay.
// It freezes the chains half a second after it opens.
#include "meta/YesNoDialog.h"
#include "platform/UIToggle.h"

namespace meta {

class PauseDialog : public YesNoDialog {
public:
    static constexpr float FREEZE_DELAY = 0.5f;  // seconds after opening
    static constexpr int MAP_SCENE = 1;

    platform::Ref<platform::UIToggle> music;
    platform::Ref<platform::UIToggle> sound;
    platform::Ref<platform::UIButton> replayButton;

    void OnReplayClick();
    void CloseDialog() override;
    // Back on the pause is Continue.
    void OnBack() override { OnNoClick(); }

    void Start() override;

private:
    void OnMenuClick();
    void OnContinueClick();
    void LetChainsGo();
    void SaveSettings();
};

}  // namespace meta
