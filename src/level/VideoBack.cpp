#include "level/VideoBack.h"

#include "core/GameState.h"
#include "level/MainController.h"
#include "meta/CUtils.h"
#include "meta/Timer.h"

namespace level {

void VideoBack::Awake() {
    YesNoDialog::Awake();
    instance = this;
}

void VideoBack::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void VideoBack::Start() {
    YesNoDialog::Start();
    OnClick(giveUpButton, &VideoBack::DongOver);
    OnClick(replayButton, &VideoBack::ReplayClick);
    if (auto* t = toggle.get()) {
        platform::Ref<VideoBack> self = Self<VideoBack>();
        t->onValueChanged.push_back([self](bool) {
            if (auto* d = self.get()) d->OnToggleChanged();
        });
    }
    meta::Timer::Schedule(*this, FREEZE_DELAY, [] { core::GameState::pauseGame = true; });
}

void VideoBack::DongOver() {
    Close();
    // Giving up ends the level as it stands: the driver's own ending, once.
    if (auto* driver = MainController::instance) driver->OnComplete();
}

void VideoBack::ReplayClick() {
    core::GameState::pauseGame = false;
    meta::CUtils::ReloadScene(true);
    PlayButtonSound();
    Close();
}

void VideoBack::CloseDialog() {
    core::GameState::pauseGame = false;
    YesNoDialog::CloseDialog();
}

void VideoBack::OnToggleChanged() { PlayButtonSound(); }

}  // namespace level
