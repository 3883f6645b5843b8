// Boosters, the ultimate meter, the shop, the paid second chance, the ice bomb and the
// ruby chest, on the shipped launcher, dialogs and templates.
#include <gtest/gtest.h>

#include <set>

#include <functional>
#include <string>

#include "core/GameState.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "level/BoosterNumber.h"
#include "level/FooterBooster.h"
#include "level/HienBoss.h"
#include "level/TimerNo.h"
#include "level/UltimateIceBoom.h"
#include "level/UltiMate.h"
#include "level/VideoBack.h"
#include "meta/CurrencyController.h"
#include "meta/DialogController.h"
#include "meta/RubyIncrease.h"
#include "meta/ShopDialog.h"
#include "meta/TabBehaviour.h"
#include "meta/Toast.h"
#include "meta/Utils.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "shooting/ShooterFixture.h"

using level::FooterBooster;
using meta::CurrencyController;
using meta::DialogController;
using meta::DialogType;
using Velmora::Utils;
using shootertest::Type;

namespace {

// Runs the level's paid helpers end to end on a simulated engine: a test sets a balance, booster
// count or timer, clicks or waits, steps time with Run, then reads counts, dialogs, messages and
// objects back. SetUp adds the persistent objects and dialog controller to the shooter fixture.
// Button and AddHeadAtLevelSpeed build what a booster needs to act on, and ToastText and ShopUp
// read the result. Much of the state is static (GameState, RubyIncrease::flag, the current dialog
// and timer bar), so tests put it back between cases and at the end.
struct Boosters : shootertest::ShooterFixture {
    DialogController* dc = nullptr;
    chain::Sphere* head = nullptr;

    void SetUp() override {
        ShooterFixture::SetUp();
        meta::RubyIncrease::flag = true;
        app::ConfigureGame(*engine);
        engine->Instantiate("DonotDestroyOnLoad");
        Run(0.1f);
        dc = DialogController::instance;
        ASSERT_NE(dc, nullptr);
        // Entry 7 can be written only once the list has at least eight entries. The resize also
        // cuts a longer list down to ten.
        dc->baseDialogs.resize(10);
        dc->baseDialogs[7] = {"VideoBackDialog"};  // the play scene's own
    }
    // These two flags are static and would outlive the engine, so a test that ends paused, or
    // after a chest has paid, would change the next one. They are reset before the base fixture is
    // torn down.
    void TearDown() override {
        core::GameState::pauseGame = false;
        meta::RubyIncrease::flag = true;
        ShooterFixture::TearDown();
    }

    // A footer button for booster `id`, its label on the same object, past its first frame.
    FooterBooster& Button(int id) {
        auto& o = engine->CreateObject("Booster" + std::to_string(id));
        o.AddComponent<platform::UIText>();
        auto& label = o.AddComponent<level::BoosterNumber>();
        label.boosterID = id;
        auto& b = o.AddComponent<FooterBooster>();
        b.boosterID = id;
        b.boosterNumber = label.Self<level::BoosterNumber>();
        engine->Step(shootertest::kDt);
        return b;
    }
    // A still chain of a slow level with one head at the level speed: something the
    // backward roll would move.
    void AddHeadAtLevelSpeed() {
        auto& chainObject = engine->CreateObject("Chain");
        chainObject.SetActive(false);
        auto& chainCtrl = chainObject.AddComponent<chain::SphereController>();
        chainCtrl.defaultSpeed = 0.05f;
        // The controller is listed with the driver by hand, and its one sphere is added by hand
        // below, so the chain holds exactly this head. Its speed equals defaultSpeed, 0.05, which
        // is what makes a backward roll possible.
        driver->sphereControllers.push_back(chainCtrl.Self<chain::SphereController>());
        head = &engine->CreateObject("Head").AddComponent<chain::Sphere>();
        head->speed = 0.05f;
        chainCtrl.spheres.push_back(head->Self<chain::Sphere>());
    }
    // Reads the message through the state dump, and gives an empty string when the dump has none.
    // A Toast instance must exist.
    std::string ToastText() const {
        nlohmann::json j;
        meta::Toast::instance->DumpState(j);
        return j.value("message", "");
    }
    bool ShopUp() const { return dc->IsDialogShowing(DialogType::Shop); }
};

}  // namespace

// Each case blocks the booster, clicks and expects the count to stay at 2. Where the block can be
// lifted, it then clicks again and expects 1, which shows that the block alone caused the refusal.
TEST_F(Boosters, TurnedDownWithoutAChargeWhileTheBoosterCannotAct) {
    struct Case {
        int id;
        const char* why;
        std::function<void(Boosters&)> block, unblock;
    };
    // The launcher already holds the marble this booster would give.
    auto holding = [](int id) {
        // Run(id) gives the marble without going through the button, so the count is still 2 when
        // the click is tested. The short run afterwards lets the launcher take the marble up.
        return [id](Boosters& t) {
            FooterBooster::Run(id);
            t.Run(0.1f);
        };
    };
    // The marble cases have no unblock step, as the launcher simply keeps what it holds. In the
    // rounding case the sum passes through 3.55, where floats lie about 2.4e-7 apart, so the speed
    // comes out near 0.04999995 instead of 0.05. The second click must still be charged, so the
    // speed check has to allow a tolerance; an exact comparison would fail here.
    const Case cases[] = {
        {level::RainBomb, "bombs still falling", [](Boosters& t) { t.mono->numDroppingBomb = 1; },
         [](Boosters& t) { t.mono->numDroppingBomb = 0; }},
        {level::BombBall, "already a bomb", holding(level::BombBall), nullptr},
        {level::MultiColorBall, "already multi-colour", holding(level::MultiColorBall), nullptr},
        {level::ColorBall, "already colour", holding(level::ColorBall), nullptr},
        {level::BackwardRoll, "a marble in flight", [](Boosters&) { core::GameState::BeginFlying(); },
         [](Boosters&) { core::GameState::EndFlying(); }},
        // A stopped chain would not roll back; a head that a join left a rounding error off
        // the slow level speed would.
        {level::BackwardRoll, "nothing at the level speed", [](Boosters& t) { t.head->speed = 0; },
         [](Boosters& t) { t.head->speed = (0.05f + 3.5f) - 3.5f + 0.05f - 0.05f; }},
        {level::HammerStrike, "a marble in flight", [](Boosters&) { core::GameState::BeginFlying(); },
         [](Boosters&) { core::GameState::EndFlying(); }},
    };
    // Needed before the loop: the backward roll cases reach through head, and with a head at level
    // speed the marble in flight is the only thing left to refuse the roll.
    AddHeadAtLevelSpeed();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A backward roll case ends with its roll started, so every case begins from a fresh game
        // state.
        core::GameState::Init();
        // Set each time because BackwardRoll and its count come up twice: its first case leaves 1.
        Utils::SetBoosterNumber(c.id, 2);
        FooterBooster& b = Button(c.id);
        c.block(*this);
        // Checks that the block took hold before the click, so an unchanged count cannot come from
        // a click that did nothing for another reason.
        ASSERT_NE(FooterBooster::Refusal(c.id), nullptr);
        b.OnClick();
        EXPECT_EQ(Utils::GetBoosterNumber(c.id), 2) << "nothing taken";
        EXPECT_FALSE(ShopUp());
        if (c.unblock) {
            c.unblock(*this);
            b.OnClick();
            EXPECT_EQ(Utils::GetBoosterNumber(c.id), 1) << "one taken once it can act";
        }
    }
    // The last case also ends with a booster started, and this state is static.
    core::GameState::Init();
}

// The counts start at the unstored 2, so one use leaves 1. The marble is checked after a short
// run, while the backward roll shows in the game state straight after the click.
TEST_F(Boosters, MarbleBoostersTurnTheCurrentMarbleAndCostOne) {
    const std::pair<int, Type> cases[] = {
        {level::BombBall, Type::Bomb}, {level::MultiColorBall, Type::MultiColor}, {level::ColorBall, Type::Color}};
    for (auto [id, type] : cases) {
        Button(id).OnClick();
        Run(0.1f);
        ASSERT_NE(Slot(0), nullptr);
        EXPECT_EQ(Slot(0)->type, type);
        EXPECT_EQ(Utils::GetBoosterNumber(id), 1);
    }
    AddHeadAtLevelSpeed();
    Button(level::BackwardRoll).OnClick();
    EXPECT_TRUE(core::GameState::IsBackwarding());
    EXPECT_EQ(Utils::GetBoosterNumber(level::BackwardRoll), 1);
}

TEST_F(Boosters, RainAndHammerBoostersStartTheirSequences) {
    // An empty board: the rain still runs (and ends), the hammer finds nothing to strike.
    Button(level::RainBomb).OnClick();
    EXPECT_EQ(mono->numDroppingBomb, 1) << "the launcher holds fire while bombs fall";
    EXPECT_EQ(Utils::GetBoosterNumber(level::RainBomb), 1);
    Run(1.0f);
    EXPECT_EQ(mono->numDroppingBomb, 0);
    // Clicked only after the rain has ended. The charge is taken even though there is nothing to
    // strike.
    Button(level::HammerStrike).OnClick();
    EXPECT_EQ(Utils::GetBoosterNumber(level::HammerStrike), 1);
}

TEST_F(Boosters, EmptyBoosterOpensTheShopOnItsFirstTabAndTakesNothing) {
    FooterBooster& b = Button(level::BombBall);
    Utils::SetBoosterNumber(level::BombBall, 0);
    // Another dialog is put up first, so that a dialog count of 1 later proves the shop replaced
    // it and was not stacked on top.
    dc->ShowDialog(DialogType::Ok, meta::DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    Run(0.5f);
    // Taken before the click, to show that an empty booster leaves the current marble alone.
    Type before = Slot(0)->type;
    b.OnClick();
    Run(0.5f);
    ASSERT_TRUE(ShopUp());
    EXPECT_EQ(dc->dialogs.size(), 1u) << "the shop replaced what was up";
    auto* tabs = dc->current->gameObject().GetComponentInChildren<meta::TabBehaviour>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentTab, 0);
    EXPECT_EQ(Utils::GetBoosterNumber(level::BombBall), 0);
    EXPECT_EQ(Slot(0)->type, before);
}

TEST_F(Boosters, NothingOnceTheLevelIsOver) {
    FooterBooster& b = Button(level::BackwardRoll);
    driver->status = level::MainController::Status::Completed;
    b.OnClick();
    EXPECT_EQ(Utils::GetBoosterNumber(level::BackwardRoll), 2);
    EXPECT_FALSE(core::GameState::IsBackwarding());
}

// No frame is stepped between a change and the reading of the label, so the text must be updated
// by the change itself. The bomb goes 2 + 5 = 7, then 6 after one use, while the hammer's label
// stays at 2.
TEST_F(Boosters, CountLabelFollowsItsOwnBoosterAtOnce) {
    FooterBooster& bomb = Button(level::BombBall);
    FooterBooster& hammer = Button(level::HammerStrike);
    // The button and its text sit on the same object, so the text can be found from the button.
    auto text = [](FooterBooster& b) { return b.GetComponent<platform::UIText>()->text; };
    EXPECT_EQ(text(bomb), "2") << "never stored reads 2";
    Utils::ChangeBoosterNumber(level::BombBall, 5);
    EXPECT_EQ(text(bomb), "7");
    EXPECT_EQ(text(hammer), "2");
    bomb.OnClick();
    EXPECT_EQ(text(bomb), "6");
}

TEST_F(Boosters, TenStreakStepsFillTheMeterAndAPressUsesIt) {
    auto* hud = engine->Instantiate("BoosterFooter");
    ASSERT_NE(hud, nullptr);
    mono->ultima = engine->CreateObject("Ultima").Self();
    Run(0.1f);
    level::UltiMate* meter = level::UltiMate::instance;
    ASSERT_NE(meter, nullptr);
    // Nine steps of 100 make 900, one short of the full 1000, so the press below must leave the
    // meter as it is. The tenth step fills it.
    for (int i = 0; i < 9; ++i) driver->GivePluse({0, 2, 0}, 100);
    // The steps are given in one go, and the run leaves time for them to reach the meter before it
    // is read.
    Run(4);
    ASSERT_FLOAT_EQ(meter->value, 900);
    meter->Onclick();
    EXPECT_FLOAT_EQ(meter->value, 900) << "not full yet";
    driver->GivePluse({0, 2, 0}, 100);
    Run(4);
    EXPECT_FLOAT_EQ(meter->value, 1000);
    EXPECT_FLOAT_EQ(meter->ultimate->fillAmount, 1);
    auto* glow = meter->ultimate->GetComponent<platform::Animation>();
    EXPECT_EQ(glow->currentClip(), level::UltiMate::GLOW_CLIP);
    EXPECT_TRUE(glow->isPlaying());
    std::string why;
    // This press goes through the interface by button name, so it also checks that the button is
    // wired to the meter; the earlier one called the handler directly.
    ASSERT_TRUE(platform::PressButton(*engine, "Ultimate", why)) << why;
    Run(0.1f);
    EXPECT_FLOAT_EQ(meter->value, 0);
    EXPECT_FLOAT_EQ(meter->ultimate->fillAmount, 0);
    EXPECT_FALSE(glow->isPlaying());
    ASSERT_NE(Slot(0), nullptr);
    EXPECT_EQ(Slot(0)->type, Type::Ultimate);
}

// Every pack is tried at 19 first, which must leave both the balance and the count of 2 alone, and
// then at 20, which must leave a balance of 0. The order matters, since the purchase changes the
// count the first check relies on.
TEST_F(Boosters, ShopSellsAPackForTwentyRubiesAndNotForNineteen) {
    auto* shop = dc->GetDialog<meta::ShopDialog>(DialogType::Shop);
    ASSERT_NE(shop, nullptr);
    dc->ShowDialog(shop, meta::DialogShow::REPLACE_CURRENT);
    Run(0.1f);
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(id);
        CurrencyController::SetBalance(19);
        EXPECT_FALSE(shop->OnBuyBoosterClick(id));
        EXPECT_EQ(Utils::GetBoosterNumber(id), 2);
        EXPECT_EQ(CurrencyController::GetBalance(), 19);
        CurrencyController::SetBalance(20);
        EXPECT_TRUE(shop->OnBuyBoosterClick(id));
        EXPECT_EQ(Utils::GetBoosterNumber(id), 2 + meta::ShopDialog::BOOSTER_NUMBERS[static_cast<size_t>(id)]);
        EXPECT_EQ(CurrencyController::GetBalance(), 0);
    }
    EXPECT_EQ(Utils::GetBoosterNumber(4), 12) << "10 backwards a pack";
    EXPECT_EQ(Utils::GetBoosterNumber(0), 4) << "2 rains of bombs a pack";
    // No time passes in the loop, so the message from the first refused purchase is still showing.
    // After 30 seconds the message on show is the one for a purchase.
    EXPECT_EQ(ToastText(), meta::ShopDialog::NOT_ENOUGH) << "the first message is on show";
    Run(30);
    EXPECT_EQ(ToastText(), meta::ShopDialog::BOUGHT);
    EXPECT_TRUE(core::GameState::pauseGame) << "the level is held while the shop is up";
    std::string why;
    ASSERT_TRUE(platform::PressButton(*engine, "Close", why)) << why;
    Run(0.3f);
    EXPECT_FALSE(core::GameState::pauseGame);
}

// The shop is closed 0.1 seconds after it was opened, and a whole second then passes. A hold that
// the opening applied late, after the close, would still be there at the end and fail the test.
TEST_F(Boosters, AShopClosedAtOnceLeavesTheChainsMoving) {
    dc->ShowDialog(DialogType::Shop, meta::DialogShow::REPLACE_CURRENT);
    Run(0.1f);
    static_cast<meta::ShopDialog*>(dc->current.get())->CloseDialog();
    Run(1);
    EXPECT_FALSE(core::GameState::pauseGame);
}

// With 6 rubies the price is paid, 0 are left and the chain is pushed back. With 5 nothing is
// taken and the shop opens instead. The offer itself closes in both cases.
TEST_F(Boosters, SecondChanceCostsExactlySixRubies) {
    struct Case {
        int balance;
        bool pushedBack;
        int after;
    };
    for (const Case c : {Case{6, true, 0}, Case{5, false, 5}}) {
        SCOPED_TRACE(c.balance);
        core::GameState::Init();
        CurrencyController::SetBalance(c.balance);
        dc->ShowDialog(DialogType::PromoteQuit, meta::DialogShow::REPLACE_CURRENT);
        // The offer needs time to come up and hold the level, which the check on pauseGame below
        // confirms before the button is pressed.
        Run(0.6f);
        auto* chance = level::VideoBack::instance;
        ASSERT_NE(chance, nullptr);
        ASSERT_TRUE(core::GameState::pauseGame);
        std::string why;
        ASSERT_TRUE(platform::PressButton(*engine, "Rubies", why)) << why;
        EXPECT_EQ(CurrencyController::GetBalance(), c.after);
        EXPECT_EQ(core::GameState::IsBackwarding(), c.pushedBack);
        EXPECT_EQ(ShopUp(), !c.pushedBack);
        EXPECT_FALSE(chance->isShowing);
        if (c.pushedBack) {
            Run(0.3f);
            EXPECT_FALSE(core::GameState::pauseGame) << "once the offer has closed";
        } else {
            EXPECT_EQ(ToastText(), meta::ShopDialog::NOT_ENOUGH);
            dc->CloseCurrentDialog();
        }
        // Lets the dialogs finish closing before the next case or the teardown.
        Run(1);
    }
}

TEST_F(Boosters, IceBombShowsUpArmsAndGoesOffUnlessPutOut) {
    for (bool putOut : {false, true}) {
        SCOPED_TRACE(putOut);
        auto* root = engine->Instantiate("IceBomb", {1, 2, 0});
        ASSERT_NE(root, nullptr);
        auto* bomb = root->GetComponent<level::UltimateIceBoom>();
        bomb->timeL = 1;
        bomb->timeH = 2;
        // The bar is reached through the static TimerNo::timeBar, so each pass makes its own and
        // destroys it at the end.
        auto& bar = engine->CreateObject("Bar");
        bar.AddComponent<platform::UIImage>();
        bar.AddComponent<level::TimerNo>();
        Run(0.9f);
        EXPECT_FALSE(bomb->boss->activeSelf());
        Run(0.2f);
        EXPECT_TRUE(bomb->boss->activeSelf());
        EXPECT_TRUE(bomb->armed());
        Run(1);  // about half the armed time left
        // At 2.1 seconds about 0.9 of the 2 armed seconds remain, a fill of 0.45, which is why the
        // tolerance is 0.06.
        EXPECT_NEAR(level::TimerNo::timeBar->fillAmount, 0.5f, 0.06f);
        if (putOut) {  // what a shot on the fuse does
            bomb->plane->SetActive(false);
            bomb->explosion->SetActive(false);
        }
        Run(0.85f);
        EXPECT_TRUE(bomb->flag) << "still counting";
        Run(0.2f);
        EXPECT_FALSE(bomb->flag);
        EXPECT_FALSE(bomb->boss->activeSelf());
        platform::GameObject* blast = engine->FindWithTag("thunder");
        EXPECT_EQ(blast != nullptr, !putOut);
        if (blast) {
            EXPECT_NEAR(blast->transform().position().x, 1, 1e-4);
            EXPECT_NE(blast->GetComponent<platform::Collider>(), nullptr);
            Run(1.1f);
            EXPECT_EQ(engine->FindWithTag("thunder"), nullptr) << "the blast lasts a second";
        }
        engine->Destroy(root);
        engine->Destroy(&bar);
        // Gives the destroyed objects a moment to go, so the next pass does not find them.
        Run(0.1f);
    }
}

TEST_F(Boosters, IceBombFuseHoldsWhileADialogHoldsTheChains) {
    auto* root = engine->Instantiate("IceBomb", {1, 2, 0});
    ASSERT_NE(root, nullptr);
    auto* bomb = root->GetComponent<level::UltimateIceBoom>();
    bomb->timeL = 1;
    bomb->timeH = 2;
    Run(1.1f);
    ASSERT_TRUE(bomb->armed());
    // The clock now stands at 2.1 of 3 seconds. A fuse that ran on through the five paused seconds
    // would be long over; one that holds is at 2.95 after the next 0.85 seconds and ends in the
    // 0.3 after that.
    Run(1);
    core::GameState::pauseGame = true;
    Run(5);
    EXPECT_TRUE(bomb->flag) << "went off behind the pause";
    core::GameState::pauseGame = false;
    Run(0.85f);
    EXPECT_TRUE(bomb->flag) << "the second left before the pause is still there";
    Run(0.3f);
    EXPECT_FALSE(bomb->flag);
    engine->Destroy(root);
    Run(0.1f);
}

TEST_F(Boosters, RubyChestPaysOnceAndGoes) {
    // Starting from zero makes the balance equal to the payout.
    CurrencyController::SetBalance(0);
    auto* chest = engine->Instantiate("RubyChest", {1, 3, 0});
    ASSERT_NE(chest, nullptr);
    Run(0.1f);
    auto* ruby = chest->GetComponent<meta::RubyIncrease>();
    // The reference becomes null once the chest is destroyed, which a plain pointer would not
    // show. The same goes for ruby, which must not be read after the chest has gone.
    platform::Ref<platform::GameObject> self = chest->Self();
    EXPECT_EQ(ruby->skeletoAnimation->currentAnimation(0), "idle");
    // Both marbles are put right on the chest, so they touch it at nearly the same moment and
    // could each trigger a payout.
    engine->Instantiate("Sphere1", {1, 3, 0});
    engine->Instantiate("Sphere2", {1, 3, 0});
    Run(0.05f);
    ASSERT_TRUE(ruby->paid());
    EXPECT_GE(ruby->x, 1);
    EXPECT_LE(ruby->x, 4);
    EXPECT_EQ(CurrencyController::GetBalance(), ruby->x) << "one payout for two marbles";
    EXPECT_EQ(ruby->skeletoAnimation->currentAnimation(0), "bomb" + std::to_string(ruby->x));
    EXPECT_FALSE(meta::RubyIncrease::flag);
    int thrown = 0;
    // Counts by the start of the name, so anything appended to it does not matter.
    for (auto* o : engine->AllObjects()) thrown += o->name().rfind("RubySpark", 0) == 0 ? 1 : 0;
    EXPECT_EQ(thrown, ruby->x) << "one flying ruby per ruby paid";
    Run(0.2f);
    EXPECT_EQ(self.get(), nullptr);
    Run(0.7f);
    thrown = 0;
    for (auto* o : engine->AllObjects()) thrown += o->name().rfind("RubySpark", 0) == 0 ? 1 : 0;
    EXPECT_EQ(thrown, 0) << "and they clean up after themselves";
}

// The payout is random, so this opens 40 chests and expects to see each value. If the four values
// are equally likely, the chance of missing one is about 4 in 100,000. The balance must also match
// the sum, which shows that every chest pays, even though the first payout turns the static flag
// off.
TEST_F(Boosters, RubyChestsPayEachOfOneToFourRubiesAndNothingElse) {
    CurrencyController::SetBalance(0);
    std::set<int> paid;
    int total = 0;
    for (int i = 0; i < 40; ++i) {
        auto* chest = engine->Instantiate("RubyChest", {1, 3, 0});
        ASSERT_NE(chest, nullptr);
        auto* ruby = chest->GetComponent<meta::RubyIncrease>();
        Run(0.05f);
        auto* marble = engine->Instantiate("Sphere1", {1, 3, 0});
        Run(0.05f);
        ASSERT_TRUE(ruby->paid());
        // Read before the longer run below, during which the paid chest is destroyed.
        paid.insert(ruby->x);
        total += ruby->x;
        engine->Destroy(marble);
        Run(0.25f);
    }
    EXPECT_EQ(paid, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(CurrencyController::GetBalance(), total);
}

// With the flag on, the chest shows at 1 second and is destroyed at 1 + 2 = 3, so it is gone by
// the check at 3.1. With the flag off, it is never shown but still exists then.
TEST_F(Boosters, ChestRevealFollowsTheMapsChoice) {
    for (bool newest : {true, false}) {
        SCOPED_TRACE(newest);
        meta::RubyIncrease::flag = newest;
        auto* holder = engine->Instantiate("RubyChestReveal");
        ASSERT_NE(holder, nullptr);
        auto* reveal = holder->GetComponent<level::HienBoss2>();
        reveal->timeL = 1;
        reveal->timeHide = 2;
        // Taken before time runs, as a reference that turns null when the chest is destroyed.
        platform::Ref<platform::GameObject> chest = reveal->boss;
        Run(1.1f);
        ASSERT_NE(chest.get(), nullptr);
        EXPECT_EQ(chest->activeSelf(), newest);
        Run(2);
        EXPECT_EQ(chest.get() == nullptr, newest) << "removed timeL + timeHide after start";
        engine->Destroy(holder);
        Run(0.1f);
    }
}
