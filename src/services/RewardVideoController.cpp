/*
 * Carries the reward buttons' videos on top of the shared adapter. Start asks for the first video,
 * a show goes through only when one is loaded, and closing it asks for the next, so the cycle
 * feeds itself. The handlers run from the adapter's queue on the main thread, and the rewarded one
 * passes the event on to onRewarded's subscribers.
 */
#include "services/RewardVideoController.h"

#include <cmath>
#include <cstdio>

#include "platform/Log.h"

namespace services {

// Gives 6.0 as "6" and 2.5 as "2.5".
std::string AmountText(double amount) {
    // The finite test and the limit keep NaN, infinities and huge values away from the integer
    // cast, which is undefined for values out of range.
    if (std::isfinite(amount) && amount == std::trunc(amount) && std::fabs(amount) < 1e15)
        return std::to_string(static_cast<long long>(amount));
    // Seventeen significant digits let a finite double read back unchanged; the longest such text
    // has 24 characters, so it fits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", amount);
    return buf;
}

void RewardVideoController::Awake() {
    SetInstance();
    RewardAdapter::Awake();
}

void RewardVideoController::OnDestroy() {
    RewardAdapter::OnDestroy();
    ClearInstance();
}

void RewardVideoController::Start() { RequestRewardBasedVideo(); }

platform::RewardRequest RewardVideoController::CreateAdRequest() {
    return {.testDevices = {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"},
            .keywords = {"game"},
            .childDirected = false,
            .extras = {{"color_bg", "9B30FF"}}};
}

void RewardVideoController::RequestRewardBasedVideo() { RequestLoad(adUnitId, CreateAdRequest()); }

void RewardVideoController::ShowRewardBasedVideo() {
    if (!IsLoaded()) {
        platform::Log::Info("Reward based video ad is not ready yet");
        return;
    }
    ShowLoaded();
}

void RewardVideoController::HandleLoaded() { platform::Log::Info("HandleRewardBasedVideoLoaded event received"); }

// Does not retry here: the next request comes from a caller, such as a reward button's refresh.
void RewardVideoController::HandleFailedToLoad(const std::string& message) {
    platform::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void RewardVideoController::HandleOpening() { platform::Log::Info("HandleRewardBasedVideoOpened event received"); }

void RewardVideoController::HandleStarted() { platform::Log::Info("HandleRewardBasedVideoStarted event received"); }

void RewardVideoController::HandleRewarded(double amount, const std::string& type) {
    platform::Log::Info("HandleRewardBasedVideoRewarded event received for " + AmountText(amount) + " " + type);
    if (!onRewarded.empty()) onRewarded();
}

void RewardVideoController::HandleClosed() {
    // The adapter has already cleared its showing flag by now, so this request can mark a load as
    // under way.
    RequestRewardBasedVideo();
    platform::Log::Info("HandleRewardBasedVideoClosed event received");
}

void RewardVideoController::HandleLeftApplication() {
    platform::Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

void RewardVideoController::HandleFailedToShow(const std::string& message) {
    platform::Log::Warning("reward video failed to show: " + message);
}

}  // namespace services
