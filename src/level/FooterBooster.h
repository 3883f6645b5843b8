#pragma once
// The booster footer: one button per booster along the bottom of the play screen, each
// with a label showing how many the player owns. A press spends one and runs the booster;
// an empty one opens the shop instead.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Event.h"
#include "platform/UIText.h"
#include "meta/MyButton.h"

namespace level {

// Booster ids, fixed by the save keys.
enum BoosterId : int { RainBomb = 0, BombBall = 1, MultiColorBall = 2, ColorBall = 3, BackwardRoll = 4, HammerStrike = 5 };
constexpr int kLastBoosterId = HammerStrike;

// The count label of one booster button.
class BoosterNumber : public platform::Component {
public:
    int boosterID = 0;
    platform::Ref<platform::UIText> text;  // the one on this object when unset

    void UpdateUI();
    void OnBoosterNumberChanged(int id);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Event<int>::Id subscription_ = 0;
    bool subscribed_ = false;
};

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

// The two boosters whose sequences live with the item code; see Boosters.cpp.
void StartRainBomb();
void StartHammer();

}  // namespace level
