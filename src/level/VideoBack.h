#pragma once
// The second chance, offered when the fifth marble has fallen into the hole: give up,
// replay, pay rubies for a push back, or watch a reward video for it.
#include "meta/YesNoDialog.h"
#include "platform/ProcessState.h"
#include "platform/UIToggle.h"

namespace level {

class VideoBack : public meta::YesNoDialog, public platform::Singleton<VideoBack> {
public:
    using platform::Singleton<VideoBack>::instance;
    static constexpr int SECOND_CHANCE_PRICE = 6;  // rubies

    platform::Ref<platform::UIButton> giveUpButton;
    platform::Ref<platform::UIButton> replayButton;
    platform::Ref<platform::UIButton> rubiesButton;
    platform::Ref<platform::UIButton> watchButton;
    platform::Ref<platform::UIToggle> toggle;

    void DongOver();
    // Shows a reward video through the play scene's reward button; its reward, while this
    // offer is still open, is the push back.
    void WatchVideo();
    void Close() override;
    void ReplayClick();
    // Pays for the push back; short of rubies, says so and opens the shop instead.
    void RubiesClick();
    bool HoldsLevel() const override { return true; }
    bool AwaitsAnswer() const override { return true; }
    void OnToggleChanged();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Back does not dismiss the offer: the level pauses over it, and the offer comes back
    // when the pause closes.
    void OnBack() override;

private:
    static void EndPendingVideo();
};

}  // namespace level
