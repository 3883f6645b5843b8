#pragma once
// The booster shop: six packs at 20 rubies each. Opened during play, it holds the level
// until it has closed.
#include <array>
#include <vector>

#include "meta/Dialog.h"

namespace meta {

class ShopDialog : public Dialog {
public:
    static constexpr int BOOSTER_PRICE = 20;
    // Pack sizes by booster id: rain of bombs, bomb, multi-colour, colour, backward, hammer.
    static constexpr std::array<int, 6> BOOSTER_NUMBERS{2, 6, 8, 10, 10, 3};
    static constexpr float TOAST_SECONDS = 1.5f;
    // Rubies are earned, never bought: the toast points at the free-rubies video.
    static constexpr const char* NOT_ENOUGH = "Not enough rubies: watch a free video!";
    static constexpr const char* BOUGHT = "Successful";

    // Offer buttons; button i buys a pack of booster i.
    std::vector<platform::Ref<platform::UIButton>> buyButtons;

    // False, with nothing changed, when the balance is short or the id is not a booster.
    bool OnBuyBoosterClick(int boosterID);
    bool HoldsLevel() const override { return true; }

    void Start() override;
    void DumpState(nlohmann::json& out) const override;
};

// Shows a message banner when the scene has one.
void ShowToast(const char* message, float seconds);

}  // namespace meta
