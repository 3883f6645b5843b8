#include "meta/CurrencyController.h"

#include "meta/CPlayerPrefs.h"

namespace meta {

platform::Event<> CurrencyController::onBalanceChanged;
platform::Event<int> CurrencyController::onBallanceIncreased;

int CurrencyController::GetBalance() { return CPlayerPrefs::GetInt(CURRENCY, DEFAULT_CURRENCY); }

void CurrencyController::SetBalance(int value) {
    CPlayerPrefs::SetInt(CURRENCY, value);
    CPlayerPrefs::Save();
}

void CurrencyController::CreditBalance(int value) {
    SetBalance(GetBalance() + value);
    onBalanceChanged();
    onBallanceIncreased(value);
}

bool CurrencyController::DebitBalance(int value) {
    int balance = GetBalance();
    if (value > balance) return false;
    SetBalance(balance - value);
    onBalanceChanged();
    return true;
}

}  // namespace meta
