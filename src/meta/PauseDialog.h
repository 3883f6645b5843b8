#pragma once
// The in-level pause: music and sound switches, back to the map, continue or replay.
// It holds the level from the frame it opens until it has closed.
#include "meta/YesNoDialog.h"
#include "platform/UIToggle.h"

namespace meta {

class PauseDialog : public YesNoDialog {
public:
    static constexpr int MAP_SCENE = 1;

    platform::Ref<platform::UIToggle> music;
    platform::Ref<platform::UIToggle> sound;
    platform::Ref<platform::UIButton> replayButton;

    void OnReplayClick();
    bool HoldsLevel() const override { return true; }
    // Back on the pause is Continue.
    void OnBack() override { OnNoClick(); }

    void Start() override;

private:
    void OnMenuClick();
    void SaveSettings();
};

}  // namespace meta
