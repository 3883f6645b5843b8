/*
 * Writes the balance into the text once at Start and again on each onBalanceChanged, reading it
 * afresh from CurrencyController rather than keeping a copy.
 */
#include "meta/CurrencyBallance.h"

#include <nlohmann/json.hpp>

#include <string>

#include "meta/CurrencyController.h"
#include "platform/UIText.h"

namespace meta {

void CurrencyBallance::Awake() { SetInstance(); }

void CurrencyBallance::Start() {
    UpdateBalance();
    subscription_ = CurrencyController::onBalanceChanged.Subscribe([this] { OnBalanceChanged(); });
}

void CurrencyBallance::OnDestroy() {
    // The handler captures a bare this, so it must be gone before the component is.
    if (subscription_) CurrencyController::onBalanceChanged.Unsubscribe(subscription_);
    subscription_ = 0;
    ClearInstance();
}

void CurrencyBallance::UpdateBalance() {
    if (auto* text = GetComponent<platform::UIText>()) text->text = std::to_string(CurrencyController::GetBalance());
}

void CurrencyBallance::DumpState(nlohmann::json& out) const { out["balance"] = CurrencyController::GetBalance(); }

}  // namespace meta
