// The shop as a player meets it on the map: what it says and what it shows.
#include <gtest/gtest.h>

#include <string>

#include "meta/CurrencyController.h"
#include "meta/Utils.h"
#include "support/ScriptedGame.h"

namespace {
std::string ToastMessage(support::ScriptedGame& game) {
    auto toasts = game.Components("Toast");
    return toasts.empty() ? "" : toasts[0].second.value("message", "");
}
// The owned badges on the six offers, by booster id.
std::vector<std::string> Owned(support::ScriptedGame& game) {
    std::vector<std::string> out(6);
    for (const auto& [path, text] : game.Components("Text"))
        for (int id = 0; id < 6; ++id)
            if (path.ends_with("Offer" + std::to_string(id) + "/Owned/Number")) out[static_cast<size_t>(id)] = text["text"];
    return out;
}
}  // namespace

TEST(Shop, SaysWhatHappenedAndShowsWhatThePlayerOwns) {
    support::ScriptedGame game;
    meta::CurrencyController::SetBalance(25);
    Velmora::Utils::SetBoosterNumber(5, 7);
    game.Open(1);
    game.Run(1);
    game.TapOn("ShopButton");
    game.Run(1);
    EXPECT_EQ(Owned(game), (std::vector<std::string>{"Owned 2", "Owned 2", "Owned 2", "Owned 2", "Owned 2", "Owned 7"}));

    game.TapOn("ShopDialog/Panel/Boosters/Offer4/Buy");  // 10 backwards
    game.Run(0.3f);
    EXPECT_EQ(ToastMessage(game), "Successful");
    EXPECT_EQ(Owned(game)[4], "Owned 12") << "the count follows the purchase";

    game.Run(3);  // the first message has gone
    game.TapOn("ShopDialog/Panel/Boosters/Offer0/Buy");  // 5 rubies left
    game.Run(0.3f);
    const std::string shortOf = ToastMessage(game);
    EXPECT_NE(shortOf.find("video"), std::string::npos) << "says how rubies are earned: " << shortOf;
    EXPECT_EQ(shortOf.find("buy"), std::string::npos) << "nothing can be bought for money: " << shortOf;
}
