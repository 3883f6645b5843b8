/*
 * Decides when a reward button can be pressed, starts the video and hands the reward to OnReward.
 * Availability is worked out twice a second, and a press stamps the shared action time that the
 * next check measures the period from. The reward comes back through a subscription to the
 * controller's event, held from Start to OnDestroy.
 */
#include "services/RewardedButtons.h"

#include <nlohmann/json.hpp>

#include "meta/CUtils.h"
#include "meta/CurrencyController.h"
#include "platform/Engine.h"
#include "services/ConfigController.h"
#include "services/RewardVideoController.h"

namespace services {

// The period is tested first, so no video is requested while it is still running.
bool RewardedButtonBase::IsAvailableToShow() { return IsActionAvailable() && IsAdAvailable(); }

bool RewardedButtonBase::IsActionAvailable() const {
    return meta::CUtils::IsActionAvailable(ACTION_NAME, ConfigController::Config().rewardedVideoPeriod, true);
}

// Not a plain query: when no video is loaded it requests one and answers false, so a later refresh
// finds it.
bool RewardedButtonBase::IsAdAvailable() {
    auto* videos = RewardVideoController::instance;
    if (!videos || !videos->HasRewardVideo()) return false;
    if (videos->IsLoaded()) return true;
    videos->RequestRewardBasedVideo();
    return false;
}

void RewardedButtonBase::OnClick() {
    // The time is stamped only with a video loaded, so a press that shows nothing does not restart
    // the period.
    if (auto* videos = RewardVideoController::instance) {
        // The period runs from the last video a button started.
        if (videos->IsLoaded()) meta::CUtils::SetActionTime(ACTION_NAME);
        videos->ShowRewardBasedVideo();
    }
    MyButton::OnClick();
}

void RewardedButtonBase::Start() {
    MyButton::Start();
    // The handler holds a reference it checks before use, not a bare this pointer.
    if (auto* videos = RewardVideoController::instance; videos && videos->HasRewardVideo())
        rewardSubscription_ = videos->onRewarded.Subscribe([self = Self<RewardedButtonBase>()] {
            if (auto* b = self.get()) b->OnReward();
        });
    available_ = IsActionAvailable() && IsAdAvailable();
}

void RewardedButtonBase::Update() {
    // Limits the checks, and the load requests they may cause, to one per REFRESH_SECONDS.
    if (platform::Time::time() < nextRefresh_) return;
    nextRefresh_ = platform::Time::time() + REFRESH_SECONDS;
    available_ = IsAvailableToShow();
    if (auto* b = button.get()) b->interactable = available_;
}

void RewardedButtonBase::OnDestroy() {
    // Zero means no subscription was made, and the controller may already be gone.
    if (auto* videos = RewardVideoController::instance; videos && rewardSubscription_)
        videos->onRewarded.Unsubscribe(rewardSubscription_);
    rewardSubscription_ = 0;
}

void RewardedButtonBase::DumpState(nlohmann::json& out) const { out["available"] = available_; }

void RewardedButtonmap::Awake() {
    RewardedButtonBase::Awake();
    SetInstance();
}

void RewardedButtonmap::OnDestroy() {
    RewardedButtonBase::OnDestroy();
    ClearInstance();
}

void RewardedButtonmap::OnReward() { meta::CurrencyController::CreditBalance(REWARD); }

}  // namespace services
