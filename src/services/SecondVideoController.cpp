/*
 * Runs the second network's videos from initialisation to payment. The rewarded event only sets a
 * flag; the closed event turns that flag into Finished or Skipped, and HandleShowResult acts on
 * it. Finished credits the rubies and initialises the network again, while a failed show does so
 * only if the device is online.
 */
#include "services/SecondVideoController.h"

#include <nlohmann/json.hpp>

#include "meta/CurrencyController.h"
#include "meta/ShopDialog.h"
#include "meta/Sound.h"
#include "platform/Log.h"

namespace services {

void SecondVideoController::Awake() {
    SetInstance();
    RewardAdapter::Awake();
}

void SecondVideoController::OnDestroy() {
    RewardAdapter::OnDestroy();
    ClearInstance();
}

void SecondVideoController::Start() { InitAdNetwork(); }

// Overwrites gameId each time, so a value set there by hand does not last.
void SecondVideoController::InitAdNetwork() {
    gameId = androidGameId;
    InitialiseNetwork(gameId, enableTestMode);
}

void SecondVideoController::ShowAds() {
    // Only the one placement exists; any other name finds nothing ready.
    if (zoneId != PLACEMENT || !IsLoaded()) return;
    // Cleared before the show so that an earlier video's reward cannot count for this one.
    finished_ = false;
    ShowLoaded();
}

// Pays nothing yet; the amount the network reports is ignored in favour of REWARD.
void SecondVideoController::HandleRewarded(double, const std::string&) { finished_ = true; }

// Needs the rewarded event to have run first: reward then close credits 6, close alone only logs a
// warning.
void SecondVideoController::HandleClosed() {
    HandleShowResult(finished_ ? ShowResult::Finished : ShowResult::Skipped);
    finished_ = false;
}

void SecondVideoController::HandleFailedToShow(const std::string& message) {
    platform::Log::Info("second network: " + message);
    HandleShowResult(ShowResult::Failed);
}

void SecondVideoController::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            meta::CurrencyController::CreditBalance(REWARD);
            meta::ShowToast("You got 6 free rubies", TOAST_SECONDS);
            if (meta::Sound::instance) meta::Sound::instance->PlayButton();
            InitAdNetwork();
            break;
        case ShowResult::Skipped: platform::Log::Warning("Video was skipped."); break;
        case ShowResult::Failed:
            platform::Log::Error("Video failed to show.");
            // Without network access the failure is just logged, with no new start.
            if (auto* n = rewardNetwork(); n && n->HasNetworkAccess()) {
                platform::Log::Info("the device is online: starting the second network again");
                InitAdNetwork();
            }
            break;
    }
}

void SecondVideoController::DumpState(nlohmann::json& out) const {
    RewardAdapter::DumpState(out);
    out["gameId"] = gameId;
}

// Pressing the button with no video ready does nothing beyond the base click.
void SecondVideoButton::OnClick() {
    MyButton::OnClick();
    if (auto* c = SecondVideoController::instance) c->ShowAds();
}

}  // namespace services
