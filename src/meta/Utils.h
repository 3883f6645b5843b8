#pragma once
// Per-level counters and booster counts kept in the save store.
#include "core/SphereDefs.h"
#include "platform/Event.h"

namespace Velmora {

class Utils {
public:
    static constexpr int kDefaultBoosterNumber = 2;
    // Raised with the booster id after every change through ChangeBoosterNumber.
    static platform::Event<int> onBoosterNumberChanged;

    static int GetBoosterNumber(int boosterID);
    static void SetBoosterNumber(int boosterID, int number);
    // Saves at once, and raises onBoosterNumberChanged.
    static void ChangeBoosterNumber(int boosterID, int value);

    static void IncreaseNumAttempts(int level);
    static int GetNumAttempts(int level);
    static void ShowTip(int level);
    static bool IsTipShown(int level);
    static void SetAskRateTime();
    static double GetAskRateTime();

    // Any marble with a `type` (the chain's Sphere); a template so this folder need not
    // know the chain.
    template <class Marble>
    static bool IsNormalBall(const Marble& sphere) {
        return core::SphereDefs::IsNormal(sphere.type);
    }
    template <class Marble>
    static bool IsSpecialBall(const Marble& sphere) {
        return IsSpecialType(sphere.type);
    }
    static bool IsSpecialType(core::SphereDefs::Type type) {
        using T = core::SphereDefs::Type;
        return type == T::MultiColor || type == T::Bomb || type == T::Color || type == T::Hidden;
    }
};

}  // namespace Velmora
