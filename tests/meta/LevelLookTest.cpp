// What the play scene places for progress beyond the level itself: the launcher look
// tier, the background by level, and the leaderboard total of rubies ever earned.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Runner.h"
#include "level/MainController.h"
#include "level/VideoBack.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CurrencyController.h"
#include "meta/GetCanonData.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "platform/UIText.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {
using support::kDt;

// Starts the play scene at a chosen level in an engine whose data folder is a temporary directory.
// Play may be called repeatedly in one test: each call replaces the engine, so objects found
// earlier are gone, while the folder and the save in it stay.
struct LevelLook : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<platform::Engine> engine;

    void Play(int level) {
        engine = support::StartGameEngine({
            .contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir.path() / "data", .seed = 2, .echoLog = false});
        app::ConfigureGame(*engine);
        // A static that outlives the engine, so it is put back by hand for each new level.
        level::MainController::overnomore = 0;
        meta::LevelController::SetCurrentLevel(level);
        engine->LoadSceneNow(2);
        Seconds(0.5f);
    }
    void Seconds(float s) {
        support::StepSeconds(*engine, s);
    }
    // The picture the launcher's body shows now: its animation's frame, else its own.
    std::string LauncherPicture() const {
        auto* body = engine->Find("Launcher/Body");
        auto* r = body ? body->GetComponent<platform::SpriteRenderer>() : nullptr;
        if (!r) return "none";
        // The animation's frame wins while one is set; the renderer's own sprite counts only when
        // the frame is empty.
        return r->look.frame.empty() ? r->sprite : r->look.frame;
    }
    std::string Board() const {
        auto* r = engine->Find("Backdrop")->GetComponent<platform::SpriteRenderer>();
        return r ? r->sprite : "none";
    }
};
}  // namespace

TEST_F(LevelLook, TheLauncherLookAndTheBoardFollowTheLevel) {
    // The rows sit on both sides of each boundary. Levels 1 to 8 give tier 1, 9 to 16 tier 2, and
    // 17 starts tier 3. The board changes on its own rhythm: level 10 is still world_1, 11 is
    // world_2, and 24 is world_3.
    struct Case {
        int level, tier;
        const char* launcher;
        const char* board;
    };
    // Tiers climb past 8 and 16; the board is the world's, a new one every ten levels.
    const Case cases[] = {
        {1, 1, "cannon", "world_1"},    {8, 1, "cannon", "world_1"},    {9, 2, "cannon_2", "world_1"},
        {10, 2, "cannon_2", "world_1"}, {11, 2, "cannon_2", "world_2"}, {16, 2, "cannon_2", "world_2"},
        {17, 3, "cannon_3", "world_2"}, {24, 3, "cannon_3", "world_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Play(c.level);
        EXPECT_EQ(meta::GetCanonData::i, c.tier);
        EXPECT_EQ(meta::CPlayerPrefs::GetInt("levelCanon"), c.tier);
        EXPECT_EQ(LauncherPicture(), c.launcher) << "the idling launcher shows its tier's look";
        EXPECT_EQ(Board(), c.board);
    }
}

TEST_F(LevelLook, ARubyPickupRaisesTheLeaderboardTotal) {
    Play(1);
    meta::CPlayerPrefs::SetInt("leaderboard_score", 5);
    const int balance = meta::CurrencyController::GetBalance();
    platform::GameObject* chest = engine->Instantiate("RubyChest", {0, 2, 0});
    ASSERT_NE(chest, nullptr);
    engine->Step(kDt);
    auto& marble = engine->CreateObject("Marble");
    marble.SetTag("Sphere");
    marble.transform().SetPosition({0, 2, 0});
    marble.AddComponent<platform::SphereCollider>().radius = 0.26f;
    Seconds(0.1f);
    // Measured and not assumed, so the test holds whatever the chest pays: a payment of 3 must
    // take the total from 5 to 8.
    const int paid = meta::CurrencyController::GetBalance() - balance;
    ASSERT_GE(paid, 1) << "the chest pays";
    EXPECT_EQ(meta::CPlayerPrefs::GetInt("leaderboard_score"), 5 + paid);
    meta::CurrencyController::DebitBalance(1);
    EXPECT_EQ(meta::CPlayerPrefs::GetInt("leaderboard_score"), 5 + paid) << "spending does not lower it";
}

// The play screen shows the rubies, and so does the offer to continue for 6 of them.
TEST_F(LevelLook, ThePlayScreenAndTheOfferShowTheRubyBalance) {
    Play(1);
    // The two calls lead to 13 by different ways, 10 set outright and 3 credited. A display that
    // missed the credit would still read 10.
    meta::CurrencyController::SetBalance(10);
    meta::CurrencyController::CreditBalance(3);  // during the level: the display follows
    engine->Step(kDt);
    auto text = [](platform::GameObject* o) {
        auto* t = o ? o->GetComponent<platform::UIText>() : nullptr;
        return t ? t->text : std::string("none");
    };
    EXPECT_EQ(text(engine->Find("Hud/Rubies/Balance")), "13");
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    // The fifth marble lost is what brings up the offer here; its panel then has half a second to
    // appear before its number is read.
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
    Seconds(0.5f);
    auto* offer = level::VideoBack::instance;
    ASSERT_NE(offer, nullptr);
    platform::Transform* shown = offer->transform().Find("Panel/Balance/Number");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(text(&shown->gameObject()), "13");
}
