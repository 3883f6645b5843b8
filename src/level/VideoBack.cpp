#include "level/VideoBack.h"

#include "chain/SphereController.h"
#include "level/MainController.h"
#include "level/RewardedButton.h"
#include "meta/CUtils.h"
#include "meta/CurrencyController.h"
#include "meta/DialogController.h"
#include "meta/ShopDialog.h"
#include "meta/Sound.h"

namespace level {

void VideoBack::Awake() {
    YesNoDialog::Awake();
    SetInstance();
}

void VideoBack::OnDestroy() {
    EndPendingVideo();
    ClearInstance();
    YesNoDialog::OnDestroy();
}

void VideoBack::EndPendingVideo() {
    // A video asked for here pays the push back only while this offer stands: once it is
    // gone, a later reward (another level's ruby video) must pay rubies.
    if (RewardedButton::VideoClick() == RewardedButton::SECOND_CHANCE_PENDING) RewardedButton::SetVideoClick(0);
}

void VideoBack::Close() {
    EndPendingVideo();
    YesNoDialog::Close();
}

void VideoBack::WatchVideo() {
    // The reward button clicks as it starts the video.
    if (auto* button = RewardedButton::instance)
        button->OnClick();
    else
        PlayButtonSound();
    RewardedButton::SetVideoClick(RewardedButton::SECOND_CHANCE_PENDING);
}

void VideoBack::Start() {
    YesNoDialog::Start();
    meta::Sound::PlayOther(meta::Sound::Others::AlmostLost);
    OnClick(giveUpButton, &VideoBack::DongOver);
    OnClick(replayButton, &VideoBack::ReplayClick);
    OnClick(rubiesButton, &VideoBack::RubiesClick);
    OnClick(watchButton, &VideoBack::WatchVideo);
    if (auto* t = toggle.get()) {
        platform::Ref<VideoBack> self = Self<VideoBack>();
        t->onValueChanged.push_back([self](bool) {
            if (auto* d = self.get()) d->OnToggleChanged();
        });
    }
}

void VideoBack::OnBack() {
    if (auto* dialogs = meta::DialogController::instance) dialogs->ShowDialog(meta::DialogType::Pause, meta::DialogShow::STACK);
}

void VideoBack::DongOver() {
    PlayButtonSound();
    Close();
    // Giving up ends the level as it stands: the driver's own ending, once.
    if (auto* driver = MainController::instance) driver->Lose(MainController::EndCause::Hole);
}

void VideoBack::ReplayClick() {
    meta::CUtils::ReloadScene(true);
    PlayButtonSound();
    Close();
}

void VideoBack::RubiesClick() {
    PlayButtonSound();
    if (meta::CurrencyController::GetBalance() >= SECOND_CHANCE_PRICE) {
        meta::CurrencyController::DebitBalance(SECOND_CHANCE_PRICE);
        Close();
        chain::SphereController::BackwardAds();
        return;
    }
    meta::ShowToast(meta::ShopDialog::NOT_ENOUGH, meta::ShopDialog::TOAST_SECONDS);
    // Over the offer, not instead of it: closing the shop comes back to the decision.
    if (auto* dialogs = meta::DialogController::instance)
        dialogs->ShowDialog(meta::DialogType::Shop, meta::DialogShow::STACK);
}

void VideoBack::OnToggleChanged() { PlayButtonSound(); }

}  // namespace level
