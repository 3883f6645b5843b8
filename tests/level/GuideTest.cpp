/*
 * Tests the hint panels in two ways. The fixture tests load the panels into a bare engine and call
 * Show, Done and IsShowing on the controller, then look at a panel's content object and at the
 * saved flag behind IsDone. The GuideTaps tests open a real level, feed it timed taps and read
 * panels, marbles and shots from the data the components report. Dismissing a panel both hides it
 * and stores its key, so the tests check the two results separately.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Runner.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "meta/CPlayerPrefs.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/UIText.h"
#include "support/Harness.h"
#include "support/ScriptedGame.h"

using level::Guide;
using level::GuideController;

namespace {
using support::kDt;

struct GuideTest : ::testing::Test {
    platform::Engine engine{support::GameConfig()};
    GuideController* ctrl = nullptr;
    // The controller pointer is read only after the prefab is instantiated, because the panels
    // bring it along. The step afterwards gives the new components a first frame before a test
    // touches them.
    GuideTest() {
        support::StartGame(engine);
        meta::CPlayerPrefs::useRijndael(true);
        engine.Instantiate("GuidePanels");
        ctrl = GuideController::instance;
        engine.Step(kDt);
    }
    // The name must be that of a panel in the prefab: the result of the lookup is dereferenced
    // without a check.
    Guide& Panel(const std::string& name) { return *engine.Find("GuidePanels/Guide_" + name)->GetComponent<Guide>(); }
    void Seconds(float s) {
        support::StepSeconds(engine, s);
    }
};
}  // namespace

TEST_F(GuideTest, EveryKindHasAPanelAndAKey) {
    ASSERT_NE(ctrl, nullptr);
    int kinds = 0;
    // Walking the enum's own name table means a new kind without a panel or with a different key
    // is caught here.
    for (const auto& [name, type] : platform::EnumNames<Guide::Type>::values) {
        EXPECT_EQ(Panel(name).type, type) << name;
        EXPECT_FALSE(Panel(name).content.get()->activeSelf()) << name << " starts hidden";
        EXPECT_EQ(Guide::Key(type), std::string("is_guide_") + name + "_done");
        ++kinds;
    }
    // Without the count, an empty name table would let the loop above pass with nothing checked.
    EXPECT_EQ(kinds, 14);
}

TEST_F(GuideTest, ShowDoneAndIsShowing) {
    auto& swap = Panel("SwitchBalls");
    // The content is switched on behind the controller's back, which shows that IsShowing answers
    // from what the controller has recorded and not from the object's active flag.
    swap.content.get()->SetActive(true);
    EXPECT_FALSE(ctrl->IsShowing(Guide::Type::SwitchBalls)) << "nothing is known before a refresh";
    ctrl->Show(Guide::Type::SwitchBalls);
    EXPECT_TRUE(ctrl->IsShowing(Guide::Type::SwitchBalls));
    EXPECT_FALSE(ctrl->IsShowing(Guide::Type::bang));
    EXPECT_FALSE(Guide::IsDone(Guide::Type::SwitchBalls));
    ctrl->Done(Guide::Type::SwitchBalls);
    EXPECT_FALSE(swap.content.get()->activeSelf());
    EXPECT_TRUE(Guide::IsDone(Guide::Type::SwitchBalls));
    // The default is false, so a key that was not written fails the check.
    EXPECT_TRUE(meta::CPlayerPrefs::GetBool("is_guide_SwitchBalls_done", false));

    // Two panels of one kind show and hide together.
    auto& extra = engine.CreateObject("Second", &swap.gameObject());
    auto& second = extra.AddComponent<Guide>();
    second.type = Guide::Type::bossxanh;
    auto& secondContent = engine.CreateObject("Content", &extra);
    second.content = secondContent.Self();
    ctrl->Show(Guide::Type::bossxanh);
    EXPECT_TRUE(Panel("bossxanh").content.get()->activeSelf());
    EXPECT_TRUE(secondContent.activeSelf());
    ctrl->Done(Guide::Type::bossxanh);
    EXPECT_FALSE(secondContent.activeSelf());
    EXPECT_TRUE(Guide::IsDone(Guide::Type::bossxanh));
}

TEST_F(GuideTest, AutoHideRunsFromTheShowEvenAfterAnEarlyDismissal) {
    auto& ice = Panel("bang");
    ice.autoHideAfterTime = 4;
    ctrl->Show(Guide::Type::bang);
    Seconds(1);
    ctrl->Done(Guide::Type::bang);
    // Deleting the saved flag makes IsDone false again, so a later true can come only from a
    // second dismissal.
    meta::CPlayerPrefs::DeleteKey(Guide::Key(Guide::Type::bang));
    // 1 + 2.9 = 3.9 s since the show, just short of the 4 s timer; the next 0.2 s reach 4.1 s. A
    // timer stopped by the early Done would leave the flag false.
    Seconds(2.9f);
    EXPECT_FALSE(Guide::IsDone(Guide::Type::bang));
    Seconds(0.2f);
    EXPECT_TRUE(Guide::IsDone(Guide::Type::bang)) << "its own timer dismissed it again";
    EXPECT_FALSE(ice.content.get()->activeSelf());
    EXPECT_FALSE(ctrl->IsShowing(Guide::Type::bang));

    // A panel that goes away leaves no dangling entry behind.
    engine.Destroy(&ice.gameObject());
    engine.Step(kDt);
    EXPECT_FALSE(ctrl->IsShowing(Guide::Type::bang));
}

// The boss levels share one panel, and each says how its own boss is hurt: through it on
// 10, black runs only on 20, both in turn on 30.
TEST_F(GuideTest, EachBossLevelsHintSaysHowItsBossIsHurt) {
    // A hint must contain the first phrase and must not contain the second, which belongs to
    // another level's advice, so a text that covers two bosses at once fails.
    struct Case {
        int level;
        const char* says;
        const char* never;
    };
    const Case cases[] = {
        {10, "passes through it", "black"},
        {20, "black marbles", "through it"},
        {30, "black runs hurt the second", "passes through"},
    };
    platform::UIText* text = Panel("bossxanh").text.get();
    ASSERT_NE(text, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        meta::LevelController::SetCurrentLevel(c.level);
        // The level is set before the show and the words are read after it, so the text has to be
        // chosen by the time Show returns.
        ctrl->Show(Guide::Type::bossxanh);
        const std::string words = text->text;
        EXPECT_NE(words.find(c.says), std::string::npos) << words;
        EXPECT_EQ(words.find(c.never), std::string::npos) << words;
        ctrl->Done(Guide::Type::bossxanh);
    }
}

// Level 2's panel covers the middle of the board, around y = 1.2; the launcher sits at
// y = -4.8 and a tap above it fires.
TEST(GuideTaps, ATapOnThePanelDismissesItAndATapBesideItFires) {
    // A script line holds the time in seconds, the action and the board coordinates.
    struct Case {
        const char* script;
        bool panelLeft, seen, fired;
    };
    const Case cases[] = {
        {"2 tap 0 1.2\n", false, true, false},   // on the panel: it goes, recorded as seen
        {"2 tap 0 -2.5\n", true, false, true},   // beside it: a shot, the panel stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        support::ScriptedGame game;
        meta::LevelController::SetUnlockLevel(2);
        game.Open(2, 2);
        game.Script(c.script);
        // The tap comes at 2 s, which leaves half a second for the panel to go or the shot to
        // sound.
        game.Run(2.5f);
        // It stays false if no such panel is found; the second row needs true and so proves that
        // the panel does come up.
        bool showing = false;
        for (const auto& [path, g] : game.Components("Guide"))
            if (g["guideType"] == "TipSkipBall") showing = g["showing"];
        EXPECT_EQ(showing, c.panelLeft);
        EXPECT_EQ(Guide::IsDone(Guide::Type::TipSkipBall), c.seen);
        auto played = game.Played();
        EXPECT_EQ(std::count(played.begin(), played.end(), "shoot") > 0, c.fired);
        EXPECT_EQ(std::count(played.begin(), played.end(), "click") > 0, !c.fired) << "the panel clicks as it goes";
    }
}

// A hint that teaches a marble kind comes up when that kind first rolls in, then stays for
// its own time.
TEST(GuideTaps, TheTimeBombPanelComesWithTheTimeBomb) {
    support::ScriptedGame game;
    meta::LevelController::SetUnlockLevel(14);
    game.Open(2, 14);
    // Reads the panel and the board at one moment. A time bomb counts only with status Moving, so
    // a marble that exists but has not rolled in yet is ignored.
    auto state = [&] {
        bool showing = false, bomb = false;
        for (const auto& [path, g] : game.Components("Guide"))
            if (g["guideType"] == "bomtime") showing = g["showing"];
        for (const auto& [path, s] : game.Components("Sphere"))
            if (s["sphereType"] == "BombTime" && s["status"] == "Moving") bomb = true;
        return std::pair{showing, bomb};
    };
    float bombAt = -1;
    // At most 40 looks a quarter of a second apart, ten seconds in all; bombAt stays at -1 if no
    // bomb comes.
    for (int i = 0; i < 40 && bombAt < 0; ++i) {
        game.Run(0.25f);
        auto [showing, bomb] = state();
        if (bomb) {
            bombAt = static_cast<float>(game.engine.time().time);
            break;
        }
        ASSERT_FALSE(showing) << "up before the time bomb came in, at " << game.engine.time().time;
    }
    // The bound catches both failures: -1 for no bomb, and a small time for one present from the
    // start.
    ASSERT_GT(bombAt, 1.0f) << "no time bomb came in, or it was there at once";
    game.Run(0.25f);
    EXPECT_TRUE(state().first) << "up once the bomb is on the board";
    // 0.25 + 5.25 puts this look 5.5 s after the bomb was noticed, and the last one is at 6.5 s,
    // so the panel must close between the two.
    game.Run(5.25f);
    EXPECT_TRUE(state().first) << "up for its own time after the bomb came in";
    game.Run(1.0f);
    EXPECT_FALSE(state().first);
}

// Level 1's swap panel comes up after five shots, unless the player has already swapped
// on the launcher (at y = -4.8): then it never does, and the hint counts as seen.
TEST(GuideTaps, ASwapBeforeTheFifthShotKeepsTheSwapPanelAway) {
    struct Case {
        const char* name;
        bool swapFirst, panelUp;
    };
    for (const Case& c : {Case{"no swap yet", false, true}, Case{"a swap after two shots", true, false}}) {
        SCOPED_TRACE(c.name);
        support::ScriptedGame game;
        game.Open(2, 1);
        std::string script;
        float t = 3;  // once the level has rolled in and the launcher is loaded
        // Without a swap the shots fall at 3, 4.2, 5.4, 6.6 and 7.8 s. With one, the swap takes
        // the 5.4 s place and the last three shots move to 6.6, 7.8 and 9 s.
        for (int shot = 1; shot <= 5; ++shot, t += 1.2f) {
            if (shot == 3 && c.swapFirst) {
                script += std::to_string(t) + " tap 0 -4.8\n";
                t += 1.2f;
            }
            script += std::to_string(t) + " tap 0 2.5\n";
        }
        game.Script(script);
        game.Run(t + 0.5f);
        bool showing = false;
        for (const auto& [path, g] : game.Components("Guide"))
            if (g["guideType"] == "SwitchBalls") showing = g["showing"];
        int shots = 0;
        for (const auto& [path, m] : game.Components("MainController")) shots = m["numShots"];
        // Checked first, since the panel depends on the fifth shot. It also shows that the tap on
        // the launcher was not counted as a shot.
        ASSERT_EQ(shots, 5) << "every shot was fired";
        EXPECT_EQ(showing, c.panelUp);
        EXPECT_EQ(Guide::IsDone(Guide::Type::SwitchBalls), c.swapFirst);
    }
}
