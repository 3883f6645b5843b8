#include "level/RewardedButton.h"

#include <nlohmann/json.hpp>

#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/VideoBack.h"
#include "meta/CurrencyController.h"
#include "platform/Engine.h"
#include "platform/Settings.h"

namespace level {

int RewardedButton::VideoClick() {
    auto* e = platform::Engine::TryGet();
    return e ? e->settings().GetInt(VIDEO_CLICK, 0) : 0;
}

void RewardedButton::SetVideoClick(int value) {
    if (auto* e = platform::Engine::TryGet()) e->settings().SetInt(VIDEO_CLICK, value);
}

void RewardedButton::Awake() {
    RewardedButtonBase::Awake();
    SetInstance();
}

void RewardedButton::OnDestroy() {
    RewardedButtonBase::OnDestroy();
    ClearInstance();
}

void RewardedButton::DumpState(nlohmann::json& out) const {
    RewardedButtonBase::DumpState(out);
    out["videoclick"] = VideoClick();
}

platform::Task RewardedButton::PushBackOnceInPlay() {
    co_await platform::WaitUntil([] { return !core::GameState::Held(); });
    chain::SphereController::BackwardAds();
}

void RewardedButton::OnReward() {
    VideoBack* offer = VideoBack::instance;
    if (VideoClick() == SECOND_CHANCE_PENDING && offer) {
        offer->Close();
        SetVideoClick(0);
        // The reward comes while the video still covers the board: the push back is the
        // player's to see, so it starts once nothing holds the level any more.
        if (core::GameState::Held())
            StartCoroutine(PushBackOnceInPlay());
        else
            chain::SphereController::BackwardAds();
        return;
    }
    meta::CurrencyController::CreditBalance(REWARD);
}

}  // namespace level
