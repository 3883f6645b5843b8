#pragma once
// The booster footer: one button per booster along the bottom of the play screen, each
// with a label showing how many the player owns (BoosterNumber.h). A press spends one
// and runs the booster; an empty one opens the shop instead.
#include "level/BoosterNumber.h"
#include "meta/MyButton.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace level {

// Booster ids, fixed by the save keys.
enum BoosterId : int { RainBomb = 0, BombBall = 1, MultiColorBall = 2, ColorBall = 3, BackwardRoll = 4, HammerStrike = 5 };
constexpr int kLastBoosterId = HammerStrike;

class FooterBooster : public meta::MyButton {
public:
    int boosterID = 0;  // the action
    platform::Ref<BoosterNumber> boosterNumber;  // the count charged

    void OnClick() override;
    // Why a press would be turned down without a charge, for the action `id` as things
    // stand now; nullptr when it may run.
    static const char* Refusal(int id);
    // Runs the action of `id` (no checks, no charge).
    static void Run(int id);
    // The shop on its booster tab, in place of the dialog in front.
    static void OpenShop();

    void DumpState(nlohmann::json& out) const override;
};

// The two boosters whose sequences live with the item code; see FooterBooster.cpp.
void StartRainBomb();
void StartHammer();

}  // namespace level
