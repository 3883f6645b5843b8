/*
 * Keeps the ruby balance in the saved preferences, with no copy in memory. Credit and debit both
 * write through SetBalance, so either one saves first and then notifies.
 */
#include "meta/CurrencyController.h"

#include "meta/CPlayerPrefs.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"

namespace meta {

platform::Event<> CurrencyController::onBalanceChanged;
platform::Event<int> CurrencyController::onBallanceIncreased;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(CurrencyController::onBalanceChanged,
    CurrencyController::onBallanceIncreased);

int CurrencyController::GetBalance() { return CPlayerPrefs::GetInt(CURRENCY, DEFAULT_CURRENCY); }

void CurrencyController::SetBalance(int value) {
    CPlayerPrefs::SetInt(CURRENCY, value);
    CPlayerPrefs::Save();
    if (!onBalanceChanged.empty()) onBalanceChanged();
}

void CurrencyController::CreditBalance(int value) {
    // Saturating, so a large credit stops at the integer limit instead of wrapping to a negative
    // balance.
    SetBalance(platform::Mathf::SaturatingAdd(GetBalance(), value));
    // Raised after onBalanceChanged, with the amount asked for, even if the sum was capped.
    if (!onBallanceIncreased.empty()) onBallanceIncreased(value);
}

bool CurrencyController::DebitBalance(int value) {
    const int balance = GetBalance();
    // 0 <= value <= balance, so the difference lies in 0..balance.
    if (value < 0 || value > balance) return false;
    SetBalance(balance - value);
    return true;
}

}  // namespace meta
