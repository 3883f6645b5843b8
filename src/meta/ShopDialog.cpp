/*
 * Sells booster packs for rubies: a button's click carries its index as the booster id into
 * OnBuyBoosterClick, which checks the id and the balance before it changes anything, then grants
 * the pack and takes the price.
 */
#include "meta/ShopDialog.h"

#include <nlohmann/json.hpp>

#include "meta/CurrencyController.h"
#include "meta/Toast.h"
#include "meta/Utils.h"

namespace meta {

void ShowToast(const char* message, float seconds) {
    if (Toast::instance) Toast::instance->ShowMessage(message, seconds);
}

void ShopDialog::Start() {
    Dialog::Start();
    // An empty slot is skipped but still counted, so the buttons after it keep their booster ids.
    for (size_t i = 0; i < buyButtons.size(); ++i)
        if (auto* b = buyButtons[i].get())
            b->onClick.push_back([self = Self<ShopDialog>(), id = static_cast<int>(i)] {
                if (auto* d = self.get()) d->OnBuyBoosterClick(id);
            });
}

bool ShopDialog::OnBuyBoosterClick(int boosterID) {
    if (boosterID < 0 || boosterID >= static_cast<int>(BOOSTER_NUMBERS.size())) return false;
    PlayButtonSound();
    // A balance of exactly 20 buys; 19 is short.
    if (CurrencyController::GetBalance() < BOOSTER_PRICE) {
        ShowToast(NOT_ENOUGH, TOAST_SECONDS);
        return false;
    }
    Velmora::Utils::ChangeBoosterNumber(boosterID, BOOSTER_NUMBERS[static_cast<size_t>(boosterID)]);
    ShowToast(BOUGHT, TOAST_SECONDS);
    CurrencyController::DebitBalance(BOOSTER_PRICE);
    return true;
}

void ShopDialog::DumpState(nlohmann::json& out) const {
    Dialog::DumpState(out);
    out["balance"] = CurrencyController::GetBalance();
}

}  // namespace meta
