#pragma once
// Per-level counters and booster counts kept in the save store.
#include "platform/Event.h"

namespace Velmora {

class Utils {
public:
    static constexpr int kDefaultBoosterNumber = 2;
    // Raised with the booster id after every change through ChangeBoosterNumber.
    static platform::Event<int> onBoosterNumberChanged;

    static int GetBoosterNumber(int boosterID);
    static void SetBoosterNumber(int boosterID, int number);
    static void ChangeBoosterNumber(int boosterID, int value);

    static void IncreaseNumAttempts(int level);
    static int GetNumAttempts(int level);
    static void ShowTip(int level);
    static bool IsTipShown(int level);
    static void SetAskRateTime();
    static double GetAskRateTime();
};

}  // namespace Velmora
