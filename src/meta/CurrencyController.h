#pragma once
// The ruby balance. Every change is saved at once: rubies are bought with real money.
#include "meta/CPlayerPrefs.h"
#include "platform/Event.h"

namespace meta {

class CurrencyController {
public:
    static constexpr const char* CURRENCY = PrefKeys::CURRENCY;
    static constexpr int DEFAULT_CURRENCY = 10;

    static platform::Event<> onBalanceChanged;
    static platform::Event<int> onBallanceIncreased;

    static int GetBalance();
    // Writes the balance outright and tells onBalanceChanged, so what shows it follows.
    static void SetBalance(int value);
    static void CreditBalance(int value);
    // False, with nothing changed, when the balance is too low or the amount is negative:
    // a debit never pays and never leaves the balance below zero.
    static bool DebitBalance(int value);
};

}  // namespace meta
