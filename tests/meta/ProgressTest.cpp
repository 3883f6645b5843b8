// Progress, rubies, boosters, action timers and one-shot delays over a fresh save.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "meta/CPlayerPrefs.h"
#include "core/MonoUtils.h"
#include "meta/BackgroundChanger.h"
#include "meta/GetCanonData.h"
#include "meta/CUtils.h"
#include "meta/CurrencyBallance.h"
#include "meta/CurrencyController.h"
#include "meta/JobWorker.h"
#include "meta/LevelController.h"
#include "meta/Timer.h"
#include "meta/Utils.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace meta;

namespace {
using support::kDt;

// Each test gets its own save folder, engine and headless backend, so values stored by one test
// are not read by the next. Member order matters: members are destroyed in reverse, so the engine,
// which keeps its data under the folder, goes before the folder does.
struct Fresh : ::testing::Test {
    testsupport::TempDir dir;
    platform::Engine engine{{.dataDir = dir.path() / "data", .seed = 3, .echoLog = false}};
    // A borrowed pointer. The engine owns the backend once the constructor has moved it in, so
    // this is usable only while the engine lives.
    platform::HeadlessBackend* backend = nullptr;
    Fresh() {
        auto b = std::make_unique<platform::HeadlessBackend>();
        // The raw pointer has to be taken before the move below, which leaves b null.
        backend = b.get();
        // The clock stands still unless a test moves it, so elapsed times come out as exact,
        // repeatable numbers.
        backend->fixedWallClock = 1'800'000'000.0;
        engine.SetBackend(std::move(b));
        CPlayerPrefs::useRijndael(true);
    }
    // These event lists are static and outlive the fixture, while the tests subscribe lambdas that
    // hold references to their own locals. Without clearing, an event raised in a later test would
    // call into dead stack variables.
    ~Fresh() override {
        CurrencyController::onBalanceChanged.Clear();
        CurrencyController::onBallanceIncreased.Clear();
        Velmora::Utils::onBoosterNumberChanged.Clear();
    }
};
}  // namespace

TEST_F(Fresh, FreshInstallDefaults) {
    EXPECT_EQ(LevelController::GetCurrentLevel(), 1);
    EXPECT_EQ(LevelController::GetUnlockLevel(), 1);
    EXPECT_EQ(CurrencyController::GetBalance(), 10);
    for (int id = 0; id < 6; ++id) EXPECT_EQ(Velmora::Utils::GetBoosterNumber(id), 2);
    // The second argument is the answer for a level with no stored stars, so this 1 is the
    // fallback coming back and not a saved result.
    EXPECT_EQ(LevelController::GetNumStar(4, 1), 1);
    EXPECT_EQ(Velmora::Utils::GetNumAttempts(4), 0);
    EXPECT_FALSE(Velmora::Utils::IsTipShown(4));
    EXPECT_FALSE(CUtils::IsGameRated());
}

TEST_F(Fresh, WinsKeepBestStarsAndUnlockOnlyFromTheNewestLevel) {
    struct Case {
        int unlocked, storedStars, level, stars;
        int expectUnlocked, expectStars;
    };
    // Each row reads: highest unlocked level, stars already stored, level won, stars earned, then
    // the two expected values. A stored value of -1 means that no stars are written beforehand.
    const Case cases[] = {
        {5, 3, 3, 2, 5, 3},  // older level, worse result: nothing changes
        {3, 1, 3, 2, 4, 2},  // newest level: better stars and the next level opens
        {3, -1, 3, 0, 4, 0}, // newest level with no stars still unlocks
    };
    for (const auto& c : cases) {
        // All rows share one save and all play level 3. Without the wipe, the 2 stars kept from
        // the second row would still be there when the third expects 0.
        CPlayerPrefs::DeleteAll();
        LevelController::SetUnlockLevel(c.unlocked);
        if (c.storedStars >= 0) LevelController::SetNumStar(c.level, c.storedStars);
        LevelController::RecordWin(c.level, c.stars);
        EXPECT_EQ(LevelController::GetUnlockLevel(), c.expectUnlocked);
        // The fallback 9 differs from every expected value, so the last row passes only if a real
        // 0 was stored and not merely left missing.
        EXPECT_EQ(LevelController::GetNumStar(c.level, 9), c.expectStars);
    }
}

// A tab or an app may be closed on the result dialog or in the shop: no later save comes.
TEST_F(Fresh, WinsAndBoosterChangesAreOnDiskAtOnce) {
    LevelController::RecordWin(1, 2);
    EXPECT_FALSE(engine.settings().dirty()) << "a decided level goes to disk at once";
    {
        // A second Settings on the same folder has to load what was written there, so the check
        // does not depend on the engine's copy in memory. Only the presence of the keys is tested,
        // not their values.
        platform::Settings reread(dir.path() / "data", engine.log());
        EXPECT_TRUE(reread.HasKey("unlocked_level"));
        EXPECT_TRUE(reread.HasKey("num_star_level_1"));
    }
    Velmora::Utils::ChangeBoosterNumber(3, 5);
    EXPECT_FALSE(engine.settings().dirty()) << "a booster count goes to disk at once";
    platform::Settings reread(dir.path() / "data", engine.log());
    EXPECT_TRUE(reread.HasKey("booster_3_number"));
}

TEST_F(Fresh, RubiesAreSavedOnEveryChangeWithEventsInOrder) {
    // Both listeners append to one list, which makes the order between the two events testable as
    // well as their number.
    std::vector<std::string> events;
    CurrencyController::onBalanceChanged.Subscribe([&] { events.push_back("changed"); });
    CurrencyController::onBallanceIncreased.Subscribe([&](int v) { events.push_back("increased " + std::to_string(v)); });

    // The fresh balance of 10 becomes 16. The plain change is announced first, then the increase
    // with the amount credited, not the new balance.
    CurrencyController::CreditBalance(6);
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "increased 6"}));
    EXPECT_FALSE(engine.settings().dirty()) << "the balance goes to disk at once";
    platform::Settings reread(dir.path() / "data", engine.log());
    EXPECT_TRUE(reread.HasKey("coins"));

    events.clear();
    // 17 is one more than the 16 held, so the debit returns false, leaves the balance alone and
    // raises no event. The debit of exactly 16 below succeeds and leaves 0.
    EXPECT_FALSE(CurrencyController::DebitBalance(17));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(CurrencyController::GetBalance(), 16);
    EXPECT_TRUE(CurrencyController::DebitBalance(16));
    EXPECT_EQ(CurrencyController::GetBalance(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
    CurrencyController::CreditBalance(-3);  // not clamped
    EXPECT_EQ(CurrencyController::GetBalance(), -3);

    // Set outright, the balance tells its listeners once, and credits no total.
    events.clear();
    CurrencyController::SetBalance(30);
    EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
}

// A debit takes what it names or nothing: a negative amount would have paid the player, and
// the smallest int would have wrapped the balance.
TEST_F(Fresh, ADebitOfANegativeOrTooLargeAmountIsRefused) {
    struct Case {
        int balance, amount;
        bool taken;
        int after;
    };
    // A debit goes through when the amount is at least 0 and no larger than the balance. Zero
    // counts as taken at a balance of 30, but at -3 it is refused, because 0 is already more than
    // what is held.
    const Case cases[] = {
        {30, 30, true, 0},
        {30, 0, true, 30},
        {30, 31, false, 30},
        {30, -5, false, 30},
        {30, std::numeric_limits<int>::min(), false, 30},
        {30, std::numeric_limits<int>::max(), false, 30},
        {0, -2147483647, false, 0},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), true, 0},
        {-3, 0, false, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " less " + std::to_string(c.amount));
        CurrencyController::SetBalance(c.balance);
        int changed = 0;
        // Subscribing comes after SetBalance, which raises the same event and would otherwise be
        // counted. A debit that is taken must raise it once, even for an amount of 0, and a
        // refused one not at all.
        auto id = CurrencyController::onBalanceChanged.Subscribe([&] { ++changed; });
        EXPECT_EQ(CurrencyController::DebitBalance(c.amount), c.taken);
        EXPECT_EQ(CurrencyController::GetBalance(), c.after);
        EXPECT_EQ(changed, c.taken ? 1 : 0);
        // The lambda refers to this pass's counter, so it must be gone before the next row's
        // SetBalance raises the event.
        CurrencyController::onBalanceChanged.Unsubscribe(id);
    }
}

// The running total is kept by a JobWorker that listens for credits, not by the balance code. The
// opening 10 rubies are not in it, and the debit of 4 does not lower it: 5 + 7 gives 12.
TEST_F(Fresh, LeaderboardTotalCountsCreditsOnly) {
    auto& worker = engine.CreateObject("Jobs").AddComponent<JobWorker>();
    // A frame is run so that the worker is listening before the first credit arrives.
    engine.Step(kDt);
    CurrencyController::CreditBalance(5);
    CurrencyController::CreditBalance(7);
    CurrencyController::DebitBalance(4);
    EXPECT_EQ(CPlayerPrefs::GetInt("leaderboard_score", 0), 12);
    engine.Destroy(&worker.gameObject());
    engine.Step(kDt);
    CurrencyController::CreditBalance(1);  // no listener left behind
    EXPECT_EQ(CPlayerPrefs::GetInt("leaderboard_score", 0), 12);
}

// Sums of rubies and counts stop at the ends of a 32-bit int: 2147483647 plus a reward
// once saved as -2147483643.
TEST_F(Fresh, RubiesTheirTotalAndCountsStopAtTheEndsOfInt) {
    // The worker has to be alive here, since the leaderboard total moves only through it.
    auto& worker = engine.CreateObject("Jobs").AddComponent<JobWorker>();
    engine.Step(kDt);
    struct Case {
        int start, credit, want;
    };
    // The second row lands exactly on the maximum and the third stops one short, so a limit
    // applied too early would show. The smallest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int as a literal.
    const Case cases[] = {
        {2147483647, 6, 2147483647},
        {2147483641, 6, 2147483647},
        {2147483640, 6, 2147483646},
        {-2147483647 - 1, -6, -2147483647 - 1},
        {-2147483647, -3, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.credit));
        CurrencyController::SetBalance(c.start);
        // SetBalance does not touch the total, so it is given the same start by hand. One expected
        // value then serves both sums.
        CPlayerPrefs::SetInt("leaderboard_score", c.start);
        CurrencyController::CreditBalance(c.credit);
        EXPECT_EQ(CurrencyController::GetBalance(), c.want);
        EXPECT_EQ(CPlayerPrefs::GetInt("leaderboard_score", 0), c.want);
        platform::Settings reread(dir.path() / "data", engine.log());
        // The saved text is read from disk and decrypted under its key. A failed decryption gives
        // an empty optional, which equals no expected number.
        EXPECT_EQ(CPlayerPrefs::Decrypt("coins", reread.GetString("coins")), std::optional<std::string>(std::to_string(c.want)))
            << "as saved";
    }
    engine.Destroy(&worker.gameObject());
    // A pack bought on a full count, and the counts that grow by one.
    Velmora::Utils::SetBoosterNumber(3, 2147483647);
    Velmora::Utils::ChangeBoosterNumber(3, 10);
    EXPECT_EQ(Velmora::Utils::GetBoosterNumber(3), 2147483647);
    // The count is planted directly under its key, because reaching the limit through calls that
    // add one would take over two billion of them.
    CPlayerPrefs::SetInt("num_attempt_level_4", 2147483647);
    Velmora::Utils::IncreaseNumAttempts(4);
    EXPECT_EQ(Velmora::Utils::GetNumAttempts(4), 2147483647);
    CPlayerPrefs::SetInt("numof_enter_scene_map", 2147483647);
    EXPECT_EQ(CUtils::IncreaseNumofEnterScene("map"), 2147483647);
}

TEST_F(Fresh, BoosterChangesRaiseTheirId) {
    std::vector<int> ids;
    Velmora::Utils::onBoosterNumberChanged.Subscribe([&](int id) { ids.push_back(id); });
    // A fresh count is 2, so taking 3 would give -1; the count reads 0 instead. The event carries
    // the booster's id, not its new count.
    Velmora::Utils::ChangeBoosterNumber(4, -3);
    Velmora::Utils::SetBoosterNumber(1, 9);  // a plain store raises nothing
    EXPECT_EQ(Velmora::Utils::GetBoosterNumber(4), 0) << "an owned count never reads below zero";
    EXPECT_EQ(Velmora::Utils::GetBoosterNumber(1), 9);
    EXPECT_EQ(ids, std::vector<int>{4});
    Velmora::Utils::IncreaseNumAttempts(2);
    Velmora::Utils::IncreaseNumAttempts(2);
    EXPECT_EQ(Velmora::Utils::GetNumAttempts(2), 2);
}

TEST_F(Fresh, ActionTimers) {
    // With nothing stored and the last argument true, the first request passes at once. With
    // false, as in the next call, the first request is refused but stores the current time, and
    // the 60 seconds run from there.
    EXPECT_TRUE(CUtils::IsActionAvailable("rewarded_video", 60, true));
    EXPECT_FALSE(CPlayerPrefs::HasKey("rewarded_video_time")) << "the first-time pass stores nothing";
    EXPECT_FALSE(CUtils::IsActionAvailable("rewarded_video", 60, false));
    EXPECT_EQ(CUtils::GetActionTime("rewarded_video"), 1'800'000'000.0);
    backend->fixedWallClock = 1'800'000'059.9;  // 59 whole seconds
    EXPECT_FALSE(CUtils::IsActionAvailable("rewarded_video", 60, false));
    // The tolerance is needed because doubles near 1.8 billion are about 0.00000024 apart, so 59.9
    // does not survive the subtraction exactly.
    EXPECT_NEAR(CUtils::GetActionDeltaTime("rewarded_video"), 59.9, 1e-6);
    backend->fixedWallClock = 1'800'000'061.0;
    EXPECT_TRUE(CUtils::IsActionAvailable("rewarded_video", 60, false));
    // An action with no stored time reports 0 elapsed, not the whole clock value of some 1.8
    // billion seconds.
    EXPECT_EQ(CUtils::GetActionDeltaTime("never"), 0.0);
    Velmora::Utils::SetAskRateTime();
    EXPECT_EQ(Velmora::Utils::GetAskRateTime(), 1'800'000'061.0);
}

TEST_F(Fresh, RandomChoicesAndGeometry) {
    // With no weight to choose by, the result is the last index, so callers still get a valid
    // position.
    EXPECT_EQ(CUtils::ChooseRandomWithProbs({0, 0, 0}), 2);
    int ones = 0;
    // The call returns an index, 0 or 1, so the sum counts how often the second weight won. Its
    // share is 3 / (1 + 3) = 0.75, and 0.03 is more than four standard deviations for 4000 draws.
    for (int i = 0; i < 4000; ++i) ones += CUtils::ChooseRandomWithProbs({1, 3});
    EXPECT_NEAR(ones / 4000.0, 0.75, 0.03);
    std::vector<int> arr{4, 5, 6};
    for (int i = 0; i < 50; ++i) EXPECT_NE(std::find(arr.begin(), arr.end(), CUtils::GetRandom(arr)), arr.end());

    // The midpoint of the two ends is (2, 0), and the delta of 1 moves it at right angles to the
    // line, giving (2, 1).
    auto m = CUtils::GetMiddlePoint({0, 0, 0}, {4, 0, 0}, 1);
    EXPECT_FLOAT_EQ(m.x, 2);
    EXPECT_FLOAT_EQ(m.y, 1) << "positive delta bends to the left of the travel direction";
    // Two equal points have no direction to bend from, so the delta of 3 is dropped and the point
    // itself comes back.
    auto same = CUtils::GetMiddlePoint({1, 1, 0}, {1, 1, 0}, 3);
    EXPECT_FLOAT_EQ(same.x, 1);
    EXPECT_FLOAT_EQ(same.y, 1);
}

TEST_F(Fresh, RateOpensTheStorePageOfAValidIdentifierOnly) {
    CUtils::packageName = "com.marblechain.game";
    CUtils::RateGame();
    ASSERT_EQ(backend->openedUrls.size(), 1u);
    EXPECT_EQ(backend->openedUrls[0], "https://play.google.com/store/apps/details?id=com.marblechain.game");
    EXPECT_TRUE(CUtils::IsGameRated());

    // Refused are names with an empty part between, before or after the dots, a part that starts
    // with a digit, and characters other than letters, digits, underscores and dots. An ampersand,
    // for one, would add a second parameter to the store address.
    for (const char* bad : {"", "com..game", ".com", "com.game.", "com.1game", "com.game&x=1", "a b", "com/game"})
        EXPECT_FALSE(CUtils::IsValidPackageName(bad)) << bad;
    // A single part without a dot is enough, and digits and underscores are fine after a part's
    // first letter.
    for (const char* good : {"com.marblechain.game", "a", "org.x_y.z9"}) EXPECT_TRUE(CUtils::IsValidPackageName(good)) << good;
    CUtils::packageName = "com.game;rm";
    // The identifier fails the check, so nothing is opened and the count below stays at the 1 from
    // the earlier call.
    CUtils::RateGame();
    EXPECT_EQ(backend->openedUrls.size(), 1u);
    // The package name is static and would carry over into later tests.
    CUtils::packageName = "com.marblechain.game";

    EXPECT_EQ(CUtils::IncreaseNumofEnterScene("home"), 1);
    EXPECT_EQ(CUtils::IncreaseNumofEnterScene("home"), 2);
}

// The workers serve here just as components that own a delay. A delay is dropped when its owner is
// destroyed or inactive at the time it falls due.
TEST_F(Fresh, TimerRunsOnItsFrameAndDiesWithItsOwner) {
    auto& a = engine.CreateObject("a").AddComponent<JobWorker>();
    auto& b = engine.CreateObject("b").AddComponent<JobWorker>();
    auto& c = engine.CreateObject("c").AddComponent<JobWorker>();
    engine.Step(kDt);
    std::vector<std::string> ran;
    Timer::Schedule(a, 0, [&] { ran.push_back("next frame"); });
    // The static member keeps the owner passed to the latest call.
    EXPECT_EQ(Timer::behaviour, &a);
    Timer::Schedule(a, 0.1f, [&] { ran.push_back("later"); });
    // This delay and the next are shorter than the 0.1 s one, so when "later" has run, both have
    // had time to come due and their absence means they were dropped.
    Timer::Schedule(b, 0.05f, [&] { ran.push_back("destroyed owner"); });
    Timer::Schedule(c, 0.05f, [&] { ran.push_back("inactive owner"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs at once";
    engine.Step(kDt);
    EXPECT_EQ(ran, std::vector<std::string>{"next frame"});
    engine.Destroy(&b.gameObject());
    c.gameObject().SetActive(false);
    support::StepFrames(engine, 5);  // 0.1 s after scheduling
    EXPECT_EQ(ran, (std::vector<std::string>{"next frame", "later"}));
    // Waking the owner does not bring its missed delay back: ten more frames pass and the list
    // still holds two entries.
    c.gameObject().SetActive(true);
    support::StepFrames(engine, 10);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(Fresh, PointerOverInterfaceIsSeen) {
    auto& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& button = engine.CreateObject("Pause", &canvas);
    auto& rt = button.AddComponent<platform::RectTransform>();
    rt.sizeDelta = {200, 200};  // centred on the screen
    button.AddComponent<platform::UIImage>();
    engine.Step(kDt);
    // With its centre at (360, 640), the 200 by 200 button covers 260 to 460 across and 540 to 740
    // down. The second point, (20, 20), lies well outside it and must not count, although the
    // canvas is still there.
    engine.input().PointerMove({360, 640});
    EXPECT_TRUE(CUtils::IsPointerOverUIObject());
    engine.input().PointerMove({20, 20});
    EXPECT_FALSE(CUtils::IsPointerOverUIObject());
}

TEST_F(Fresh, BalanceLabelAndBackgroundFollowTheSave) {
    auto& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& label = engine.CreateObject("Rubies", &canvas);
    auto& text = label.AddComponent<platform::UIText>();
    label.AddComponent<CurrencyBallance>();
    engine.Step(kDt);
    EXPECT_EQ(text.text, "10");
    CurrencyController::CreditBalance(5);
    EXPECT_EQ(text.text, "15");
    CurrencyController::SetBalance(42);  // a preset, or a test, sets it outright
    EXPECT_EQ(text.text, "42") << "the label shows a balance set outright too";
    // The frame after the destruction comes before the next credit, so that credit would reach the
    // label if it were still subscribed. The static instance must be null by then too.
    engine.Destroy(&label);
    engine.Step(kDt);
    CurrencyController::CreditBalance(1);  // the destroyed label is no longer called
    EXPECT_EQ(CurrencyBallance::instance, nullptr);

    struct Case {
        int level;
        size_t index;
    };
    const std::vector<int> thresholds{1, 10, 20};
    // The index is that of the last threshold not above the level: 9 stays on the first, 10
    // already takes the second, 25 the third. A level below the first threshold, such as 0 here or
    // 2 against {5, 8}, falls back to index 0.
    for (auto c : {Case{1, 0}, Case{9, 0}, Case{10, 1}, Case{25, 2}, Case{0, 0}})
        EXPECT_EQ(BackgroundChanger::IndexFor(thresholds, c.level), c.index) << c.level;
    EXPECT_EQ(BackgroundChanger::IndexFor({5, 8}, 2), 0u);

    LevelController::SetCurrentLevel(12);
    auto& bg = engine.CreateObject("Background", &canvas);
    auto& image = bg.AddComponent<platform::UIImage>();
    auto& changer = bg.AddComponent<BackgroundChanger>();
    // The fields are filled before the frame that picks the sprite. Level 12 lies between the
    // thresholds 10 and 20, so index 1 gives "board_b".
    changer.image = image.Self<platform::UIImage>();
    changer.sprites = {"board", "board_b", "board_c"};
    changer.levelIndexes = thresholds;
    engine.Step(kDt);
    EXPECT_EQ(image.sprite, "board_b");
}

TEST_F(Fresh, LauncherLookTierClimbsOneStepAFrame) {
    struct Case {
        int level;
        std::vector<int> tiersByFrame;  // after frames 1, 2, 3
    };
    // With thresholds 10, 20 and 30, the tier starts at 1 and rises by one a frame while the next
    // threshold is below the level. Level 25 passes 10 and then 20, and stops at 3. Level 99 is
    // above all three, yet also stops at 3, the table's length.
    const Case cases[] = {
        {25, {2, 3, 3}},  // two thresholds below 25
        {10, {1, 1, 1}},  // the comparison is strict
        {99, {2, 3, 3}},  // never past the table's length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto& holder = engine.CreateObject("Utils");
        holder.AddComponent<core::MonoUtils>().levelCannon = {10, 20, 30};
        // The level must be set before the component is added, because the component already holds
        // it before any frame has run.
        LevelController::SetCurrentLevel(c.level);
        auto& tier = engine.CreateObject("Canon").AddComponent<GetCanonData>();
        // The tier is static and the previous row left it at 3, so this shows that adding the
        // component sets it back to 1.
        EXPECT_EQ(GetCanonData::i, 1);
        EXPECT_EQ(tier.level, c.level);
        std::vector<int> seen;
        for (int f = 0; f < 3; ++f) {
            engine.Step(kDt);
            seen.push_back(GetCanonData::i);
        }
        EXPECT_EQ(seen, c.tiersByFrame);
        // The tier reached is also saved, and the stored number has to match the last one seen.
        EXPECT_EQ(CPlayerPrefs::GetInt("levelCanon"), seen.back());
        engine.Destroy(&holder);
        engine.Destroy(&tier.gameObject());
        // One frame is run after both objects are destroyed, so that the next row does not start
        // beside the old table and the old component.
        engine.Step(kDt);
    }
}

TEST(MarbleKinds, NormalAndSpecialBalls) {
    using T = core::SphereDefs::Type;
    // The type is the sole member, so the two checks can depend on nothing else about a ball.
    struct Marble {
        T type;
    };
    const std::vector<T> normal{T::Sphere1, T::Sphere2, T::Sphere3, T::Sphere4, T::Sphere5};
    const std::vector<T> special{T::MultiColor, T::Bomb, T::Color, T::Hidden};
    // Walking the enum's values, not just the two lists, also covers kinds that belong to neither
    // and must be false for both checks. A kind numbered above BombTime would not be visited.
    for (int v = 0; v <= static_cast<int>(T::BombTime); ++v) {
        auto t = static_cast<T>(v);
        EXPECT_EQ(Velmora::Utils::IsNormalBall(Marble{t}), std::count(normal.begin(), normal.end(), t) == 1) << v;
        EXPECT_EQ(Velmora::Utils::IsSpecialBall(Marble{t}), std::count(special.begin(), special.end(), t) == 1) << v;
    }
}
