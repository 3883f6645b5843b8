/*
 * Plays levels through MainController in a real engine, raising by hand the events of a game (a
 * shot, a marble in the hole, an emptied path, the Back key) and checking flags, dialogs and
 * stored progress. Play builds the scene and sets the driver pointer, so it has to come before any
 * use of driver. Effects that wait, such as the continue offer or a dialog change, land only while
 * Seconds steps the engine. The offer's state, overnomore, is static and shared by the tests, so
 * the fixture clears it for each one.
 */
#include <gtest/gtest.h>

#include "app/Runner.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "level/VideoBack.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CurrencyController.h"
#include "meta/DialogController.h"
#include "meta/SceneDialogs.h"
#include "meta/LevelController.h"
#include "meta/Utils.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "services/CAnalytics.h"
#include "support/Harness.h"

using level::Guide;
using level::MainController;

namespace {
using support::kDt;

// Writes each event as one JSON string into a vector it does not own, so that vector must outlive
// the recorder. Tests can then compare a whole event as text.
struct Recorder : services::IAnalyticsSink {
    std::vector<std::string>* lines;
    explicit Recorder(std::vector<std::string>* l) : lines(l) {}
    void LogEvent(const std::string& n, const std::vector<services::AnalyticsParameter>& p) override {
        lines->push_back(services::CAnalytics::ToJson(n, p));
    }
};

// The engine is declared first and so destroyed last, after reports and the driver pointer. The
// driver component belongs to an engine object, so the raw pointer is never deleted here, and it
// is null until Play.
struct Driver : ::testing::Test {
    platform::Engine engine{support::GameConfig()};
    std::vector<std::string> reports;
    MainController* driver = nullptr;
    Driver() {
        support::StartGame(engine);
        meta::CPlayerPrefs::useRijndael(true);
        services::CAnalytics::sink = std::make_unique<Recorder>(&reports);
        // A static keeps its value between tests in one process; a 1 left by an earlier test would
        // let the eighth marble end a level that made no offer.
        MainController::overnomore = 0;
    }
    // The sink is static and points into reports. Dropping it here, before the members are
    // destroyed, keeps a later event from writing into a dead vector.
    ~Driver() override { services::CAnalytics::sink.reset(); }
    // The order matters: the level number, the dialogs and the hint panels are in place before the
    // driver component is created, and one step then runs it. Without withDialogs no dialogs are
    // set up, and a test sees only the driver's own flags.
    void Play(int level, bool withDialogs = false) {
        meta::LevelController::SetCurrentLevel(level);
        if (withDialogs) {
            engine.Instantiate("DonotDestroyOnLoad");
            // The play scene's own second-chance dialog, as content/scenes/play.json sets it.
            engine.CreateObject("Dialogs").AddComponent<meta::SceneDialogs>().baseDialogs = {
                {}, {}, {}, {}, {}, {}, {}, {"VideoBackDialog"}};
        }
        engine.Instantiate("GuidePanels");
        driver = &engine.CreateObject("Level").AddComponent<MainController>();
        engine.Step(kDt);
    }
    void Seconds(float s) {
        support::StepSeconds(engine, s);
    }
};
}  // namespace

TEST_F(Driver, LevelStartShowsItsHintAndCounts) {
    struct Case {
        int level;
        Guide::Type guide;
        bool tipStored;
    };
    // Both levels run in the same fixture, so Play replaces driver on the second round. Each level
    // is started once, hence one attempt for each.
    for (auto c : {Case{2, Guide::Type::TipSkipBall, true}, Case{6, Guide::Type::ngaunhien, true}}) {
        SCOPED_TRACE(c.level);
        Play(c.level);
        EXPECT_EQ(driver->level, c.level);
        EXPECT_EQ(driver->numPaths, driver->attacks.numPaths);
        EXPECT_EQ(driver->sphereControllers.size(), static_cast<size_t>(driver->numPaths));
        EXPECT_TRUE(level::GuideController::instance->IsShowing(c.guide));
        EXPECT_EQ(Velmora::Utils::IsTipShown(c.level), c.tipStored);
        EXPECT_EQ(Velmora::Utils::GetNumAttempts(c.level), 1);
        // Only the last event is compared, so others may come before it, but the level's own must
        // be the latest.
        EXPECT_EQ(reports.back(), R"({"event":"select_content","parameters":{"content_type":"Level:)" +
                                      std::to_string(c.level) + "\"}}");
        EXPECT_EQ(core::GameState::states, (std::vector<core::GameState::State>{core::GameState::State::Normal}));
        EXPECT_FALSE(core::GameState::pauseGame);
        engine.LoadSceneNow(0);  // a fresh scene for the next level
    }
    // HintFor answers from the level number alone, without starting the level. A guideType of -1
    // means no hint, as on level 8, and level 60 has a hint that stores no tip.
    EXPECT_EQ(MainController::HintFor(60).guideType, static_cast<int>(Guide::Type::bossbang));
    EXPECT_FALSE(MainController::HintFor(60).storesTip);
    EXPECT_EQ(MainController::HintFor(8).guideType, -1);
    // Level 1 has two hints, and their order counts: shooting is taught before swapping.
    auto first = MainController::HintsFor(1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].guideType, static_cast<int>(Guide::Type::TipShoot));
    EXPECT_EQ(first[1].guideType, static_cast<int>(Guide::Type::SwitchBalls));
}

// Level 1 teaches firing at once; the first shot takes that panel away, and the swap panel
// comes up once five marbles are out.
TEST_F(Driver, LevelOneTeachesShootingThenSwapping) {
    Play(1);
    auto* guides = level::GuideController::instance;
    ASSERT_NE(guides, nullptr);
    EXPECT_TRUE(guides->IsShowing(Guide::Type::TipShoot));
    EXPECT_FALSE(guides->IsShowing(Guide::Type::SwitchBalls));
    driver->OnCannonShoot();
    EXPECT_FALSE(guides->IsShowing(Guide::Type::TipShoot));
    EXPECT_TRUE(Guide::IsDone(Guide::Type::TipShoot));
    // With the shot above this makes four; the call after the check is the fifth, which brings up
    // the swap panel.
    for (int shot = 2; shot <= 4; ++shot) driver->OnCannonShoot();
    // The panel comes up while the engine steps, so without this wait the check that it is absent
    // would prove nothing.
    Seconds(0.1f);
    EXPECT_FALSE(guides->IsShowing(Guide::Type::SwitchBalls)) << "four shots are not yet enough";
    driver->OnCannonShoot();
    Seconds(0.1f);
    EXPECT_TRUE(guides->IsShowing(Guide::Type::SwitchBalls));
}

TEST_F(Driver, AMissingLevelStartsNothingAndDoesNotCrash) {
    // An empty log means the message found below comes from this Play.
    engine.log().Clear();
    Play(999);
    EXPECT_TRUE(driver->completed());
    EXPECT_TRUE(driver->sphereControllers.empty());
    EXPECT_TRUE(engine.log().Contains("cannot start level 999"));
    // Runs on with no chains and no level, to show that the driver's later frames cope with that.
    Seconds(1);
}

TEST_F(Driver, FallenBallsOfferAContinueAtFiveAndLoseAtEight) {
    Play(1);
    // Marbles are counted over the whole level: the fifth starts the offer's wait, and after the
    // offer the eighth loses.
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
    EXPECT_FALSE(driver->completed());
    EXPECT_EQ(MainController::overnomore, 0) << "the offer settles for two seconds";
    // Slightly more than two seconds, so that rounding in the summed steps cannot leave the wait
    // unfinished.
    Seconds(2.05f);
    EXPECT_EQ(MainController::overnomore, 1);
    driver->IncreaseFallingHole();
    driver->IncreaseFallingHole();
    EXPECT_FALSE(driver->completed()) << "the sixth and seventh change nothing";
    driver->IncreaseFallingHole();
    EXPECT_TRUE(driver->completed());
    EXPECT_FALSE(driver->isWin);
    EXPECT_EQ(MainController::overnomore, 0);
    EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 1) << "a loss unlocks nothing";
    // With isWin forced to true, a second run of OnComplete would count as a win and unlock level
    // 2. The unlock level staying at 1 shows that the call did nothing.
    driver->isWin = true;
    driver->OnComplete();  // once only
    EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 1);
    driver->isWin = false;
    driver->OnCompletePath(0);  // the last path emptying after the loss changes nothing
    EXPECT_FALSE(driver->isWin);
}

TEST_F(Driver, MarblesPastTheEighthBeforeTheOfferSettlesStillLoseTheLevel) {
    Play(1);
    // The eighth and ninth arrive while overnomore is still 0, so neither loses the level. The
    // tenth comes after the offer and does, so a test for a count of exactly eight would let this
    // level run on.
    for (int i = 0; i < 9; ++i) driver->IncreaseFallingHole();  // a fast push: all within the two seconds
    EXPECT_FALSE(driver->completed());
    Seconds(2.05f);
    ASSERT_EQ(MainController::overnomore, 1);
    driver->IncreaseFallingHole();
    EXPECT_TRUE(driver->completed()) << "the next marble in ends it";
    EXPECT_FALSE(driver->isWin);
    driver->OnCompletePath(0);  // the drained chain's path changes nothing
    EXPECT_FALSE(driver->isWin);
}

TEST_F(Driver, AWonLevelOffersNothingAndShowsTheResultAfterTheBonus) {
    // Level 5 is the furthest unlocked, so winning it has to move the mark to 6.
    meta::LevelController::SetUnlockLevel(5);
    Play(5);  // two paths
    ASSERT_EQ(driver->numPaths, 2);
    driver->OnCompletePath(0);
    EXPECT_FALSE(driver->completed()) << "both paths must clear";
    // The later time wins: the second call asks for now, and the result still waits the full 1.5
    // seconds.
    driver->SetCompleteTime(platform::Time::time() + 1.5f);
    driver->SetCompleteTime(platform::Time::time());  // never earlier
    // The last path sets isWin at once, but completed() stays false until the bonus time has
    // passed.
    driver->OnCompletePath(1);
    EXPECT_TRUE(driver->isWin);
    EXPECT_FALSE(driver->completed()) << "the result waits for the bonus";
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();  // already won: no offer
    MainController::overnomore = 1;  // as after an offer earlier in the level
    // Five and three make eight, and overnomore is 1, which is just what loses a level not yet
    // won.
    for (int i = 0; i < 3; ++i) driver->IncreaseFallingHole();
    EXPECT_FALSE(driver->completed()) << "the eighth marble neither shows the result early nor loses it";
    EXPECT_TRUE(driver->isWin);
    // Back to 0, so that a 1 after the wait could only come from a new offer.
    MainController::overnomore = 0;
    // Outlasts both the 1.5 seconds of bonus and the two seconds an offer would take, so one wait
    // settles both questions.
    Seconds(2.1f);
    EXPECT_EQ(MainController::overnomore, 0);
    EXPECT_TRUE(driver->completed()) << "shown after the bonus time";
    EXPECT_TRUE(driver->isWin);
    EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 6);
    // Passing 9 tells a stored 0 from a missing entry.
    EXPECT_EQ(meta::LevelController::GetNumStar(5, 9), 0) << "no stars reached yet, stored as 0";
}

TEST_F(Driver, TheStreakResetsOnTheNextShot) {
    Play(1);
    // The times are set by hand: a success at 2 lies after the shot at 1, so the next shot keeps
    // the streak of 3. Nothing explodes between the two calls below, so the second one clears it.
    driver->numContinuousExplode = 3;
    driver->lastShootTime = 1;
    driver->lastSuccessShootTime = 2;
    driver->conut = 1;  // the last credited explosion came after that shot
    driver->OnCannonShoot();
    EXPECT_EQ(driver->numContinuousExplode, 3);
    driver->OnCannonShoot();  // a shot with no explosion since
    EXPECT_EQ(driver->numContinuousExplode, 0);
}

TEST_F(Driver, TheDialogsOfALevel) {
    auto current = [] {
        auto* d = meta::DialogController::instance;
        return d && d->IsDialogShowing() ? std::string(meta::DialogTypeName(d->current->dialogType)) : std::string("none");
    };
    Play(1, true);
    ASSERT_NE(meta::DialogController::instance, nullptr);
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    EXPECT_EQ(current(), "Pause") << "the back key pauses a level being played";
    // The closed pause gets a second to go away, so the result below opens over a level that is
    // being played.
    meta::DialogController::instance->CloseCurrentDialog();
    Seconds(1);
    driver->isWin = true;
    driver->OnComplete();
    Seconds(0.5f);
    EXPECT_EQ(current(), "Complete");
    engine.input().KeyDown(platform::Key::Escape);
    Seconds(0.5f);
    EXPECT_EQ(current(), "Complete") << "neither Back nor the driver leaves the result";
}

// The result replaces the dialog that held the level; nothing holds it behind the result.
void ResultOverAHoldingDialog(Driver& t, void (*open)(MainController&, platform::Engine&), meta::DialogType type) {
    t.Play(1, true);
    auto* dialogs = meta::DialogController::instance;
    ASSERT_NE(dialogs, nullptr);
    open(*t.driver, t.engine);
    t.Seconds(0.7f);
    ASSERT_TRUE(dialogs->IsDialogShowing(type));
    // The hold must be real before the result opens, or finding it released afterwards would prove
    // nothing.
    ASSERT_TRUE(core::GameState::pauseGame);
    t.driver->isWin = false;
    t.driver->OnComplete();  // a countdown running out, say
    t.Seconds(0.5f);
    EXPECT_TRUE(dialogs->IsDialogShowing(meta::DialogType::Complete));
    // Both are checked because a hold could outlast the pause flag and keep the level still behind
    // the result.
    EXPECT_FALSE(core::GameState::pauseGame);
    EXPECT_FALSE(core::GameState::Held());
}

TEST_F(Driver, TheResultOverThePauseLetsGoOfTheLevel) {
    ResultOverAHoldingDialog(
        *this,
        [](MainController&, platform::Engine& e) {
            e.input().KeyDown(platform::Key::Escape);
            e.Step(kDt);
        },
        meta::DialogType::Pause);
}

TEST_F(Driver, TheResultOverTheContinueOfferLetsGoOfTheLevel) {
    ResultOverAHoldingDialog(
        *this, [](MainController& d, platform::Engine&) { for (int i = 0; i < 5; ++i) d.IncreaseFallingHole(); },
        meta::DialogType::PromoteQuit);
}

TEST_F(Driver, AMissingLevelSaysSoInADialog) {
    // The same failure as without dialogs, but here the player is told through the Ok dialog.
    Play(999, true);
    Seconds(0.5f);
    auto* d = meta::DialogController::instance;
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsDialogShowing(meta::DialogType::Ok));
}

TEST_F(Driver, TheSecondChanceDialog) {
    Play(1, true);
    auto* dialogs = meta::DialogController::instance;
    ASSERT_NE(dialogs, nullptr);
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
    // With dialogs the offer is on screen well within the two seconds that overnomore takes to
    // change.
    Seconds(0.3f);
    ASSERT_TRUE(dialogs->IsDialogShowing(meta::DialogType::PromoteQuit));
    ASSERT_NE(level::VideoBack::instance, nullptr);
    EXPECT_TRUE(core::GameState::pauseGame) << "the chains stand still from the moment it opens";

    // This answer gives the level up: it ends as a loss and the result takes the offer's place.
    // CloseDialog, in the next test, only lets play go on.
    level::VideoBack::instance->DongOver();
    Seconds(0.6f);
    EXPECT_TRUE(driver->completed());
    EXPECT_FALSE(driver->isWin);
    EXPECT_TRUE(dialogs->IsDialogShowing(meta::DialogType::Complete));
    EXPECT_FALSE(dialogs->IsDialogShowing(meta::DialogType::PromoteQuit));
}

TEST_F(Driver, ClosingTheSecondChanceLetsTheChainsMove) {
    Play(1, true);
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
    Seconds(0.7f);
    ASSERT_NE(level::VideoBack::instance, nullptr);
    ASSERT_TRUE(core::GameState::pauseGame);
    level::VideoBack::instance->CloseDialog();
    Seconds(0.3f);
    EXPECT_FALSE(core::GameState::pauseGame);
    EXPECT_FALSE(driver->completed()) << "closing is not giving up";
}

// The offer is a decision still to make: Back pauses over it, and the pause and the shop
// both come back to it with the chains still, so a paid continue then pushes back.
TEST_F(Driver, BackAndTheShopOverTheSecondChanceComeBackToIt) {
    auto current = [] {
        auto* d = meta::DialogController::instance;
        return d && d->IsDialogShowing() ? std::string(meta::DialogTypeName(d->current->dialogType)) : std::string("none");
    };
    // Presses a button by its name; when that fails, why holds the reason and goes into the test's
    // message.
    auto press = [this](const char* name) {
        std::string why;
        EXPECT_TRUE(platform::PressButton(engine, name, why)) << why;
    };
    Play(1, true);
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
    Seconds(0.7f);
    ASSERT_EQ(current(), "PromoteQuit");
    ASSERT_TRUE(core::GameState::pauseGame);

    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    EXPECT_EQ(current(), "Pause");
    ASSERT_NE(level::VideoBack::instance, nullptr) << "the offer waits under the pause";
    Seconds(0.7f);
    press("Continue");
    // Checked before any step, so that not even one frame lets the chains move between the pause
    // closing and the offer returning.
    EXPECT_TRUE(core::GameState::pauseGame) << "the chains wait for the offer's answer";
    Seconds(0.6f);
    EXPECT_EQ(current(), "PromoteQuit");
    EXPECT_TRUE(core::GameState::pauseGame);

    // Back on the pause over the offer closes that pause only.
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    ASSERT_EQ(current(), "Pause");
    Seconds(0.2f);
    // The key that opened the pause now closes it; the offer below must not take the same press as
    // its own answer.
    engine.input().KeyDown(platform::Key::Escape);
    Seconds(0.6f);
    EXPECT_EQ(current(), "PromoteQuit");
    EXPECT_TRUE(core::GameState::pauseGame);

    // Too few rubies: the shop opens over the offer, and closing it comes back.
    meta::CurrencyController::SetBalance(5);
    ASSERT_NE(level::VideoBack::instance, nullptr);
    // The continue costs 6, so a balance of 5 is one short and leads to the shop.
    level::VideoBack::instance->RubiesClick();
    engine.Step(kDt);
    EXPECT_EQ(current(), "Shop");
    Seconds(0.7f);
    press("Close");
    EXPECT_TRUE(core::GameState::pauseGame);
    Seconds(0.6f);
    EXPECT_EQ(current(), "PromoteQuit");

    // Exactly the price: the balance goes from 6 to 0, and the push back starts within the click,
    // before the dialog has closed.
    meta::CurrencyController::SetBalance(6);
    ASSERT_NE(level::VideoBack::instance, nullptr);
    level::VideoBack::instance->RubiesClick();
    EXPECT_TRUE(core::GameState::IsBackwarding()) << "a paid continue pushes back";
    EXPECT_EQ(meta::CurrencyController::GetBalance(), 0);
    Seconds(0.6f);
    EXPECT_EQ(current(), "none");
    // Only now, with the offer answered and gone, is the pause lifted, and the level goes on.
    EXPECT_FALSE(core::GameState::pauseGame);
    EXPECT_FALSE(driver->completed());
}
