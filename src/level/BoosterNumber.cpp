/*
 * Shows the count of one booster as text and rewrites it when the shared event names this
 * booster's id. Awake finds the label, Start subscribes and draws the first value, and OnDestroy
 * ends the subscription.
 */
#include "level/BoosterNumber.h"

#include <string>

#include <nlohmann/json.hpp>

#include "meta/Utils.h"

namespace level {

void BoosterNumber::Awake() {
    if (!text)
        if (auto* t = GetComponent<platform::UIText>()) text = t->Self<platform::UIText>();
}

void BoosterNumber::Start() {
    // The handler holds a Ref instead of a bare this, and does nothing once that resolves to null.
    subscription_ = Velmora::Utils::onBoosterNumberChanged.Subscribe(
        [self = Self<BoosterNumber>()](int id) {
            if (auto* me = self.get()) me->OnBoosterNumberChanged(id);
        });
    subscribed_ = true;
    UpdateUI();
}

void BoosterNumber::OnDestroy() {
    // The flag covers a component destroyed before Start, which has no subscription to end.
    if (subscribed_) Velmora::Utils::onBoosterNumberChanged.Unsubscribe(subscription_);
    subscribed_ = false;
}

void BoosterNumber::UpdateUI() {
    std::string count = std::to_string(Velmora::Utils::GetBoosterNumber(boosterID));
    if (auto* t = text.get()) t->text = caption.empty() ? count : caption + " " + count;
}

void BoosterNumber::OnBoosterNumberChanged(int id) {
    if (id == boosterID) UpdateUI();
}

void BoosterNumber::DumpState(nlohmann::json& out) const {
    out["boosterID"] = boosterID;
    out["count"] = Velmora::Utils::GetBoosterNumber(boosterID);
    if (const auto* t = text.get()) out["text"] = t->text;
}

}  // namespace level
