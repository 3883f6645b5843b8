// The dialog manager and the game's dialogs, on the shipped persistent root and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/Runner.h"
#include "core/GameState.h"
#include "level/MainController.h"
#include "meta/ButtonReplay.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CompleteDialog.h"
#include "meta/CompleteStars.h"
#include "meta/DialogController.h"
#include "meta/Music.h"
#include "meta/OkDialog.h"
#include "meta/PauseDialog.h"
#include "meta/Sound.h"
#include "meta/Utils.h"
#include "meta/YesNoDialog.h"
#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "support/Harness.h"
#include "support/ScriptedGame.h"

using meta::Dialog;
using meta::DialogController;
using meta::DialogShow;
using meta::DialogType;

namespace {
using support::kDt;

// Runs each test against a live engine that holds the persistent root, and counts how often the
// manager reports dialogs opened or closed. GoogleTest builds the fixture anew for each test, so
// both counts start at zero. The pause flag is static and outlives the engine, which is why the
// constructor and the destructor both clear it.
struct Dialogs : ::testing::Test {
    platform::Engine engine{support::GameConfig()};
    DialogController* dc = nullptr;
    int opened = 0, closed = 0;

    // The order matters: the game is started and configured before its root is instantiated, and
    // the manager's instance is read only once the root exists and has had a frame. The counters
    // are subscribed last, so they see only what the test itself opens.
    Dialogs() {
        core::GameState::pauseGame = false;
        support::StartGame(engine);
        app::ConfigureGame(engine);
        engine.Instantiate("DonotDestroyOnLoad");
        engine.Step(kDt);
        dc = DialogController::instance;
        dc->onDialogsOpened.Subscribe([this] { ++opened; });
        dc->onDialogsClosed.Subscribe([this] { ++closed; });
    }
    ~Dialogs() override { core::GameState::pauseGame = false; }
    void Seconds(float s) {
        support::StepSeconds(engine, s);
    }
    // Creates a dialog of the type and hands it to the manager, which decides by the option
    // whether it stays. With the default option and another dialog already up, the new one is
    // destroyed inside ShowDialog and the returned pointer dangles, so tests that open a second
    // dialog name an option.
    Dialog* Open(DialogType type, DialogShow option = DialogShow::DONT_SHOW_IF_OTHERS_SHOWING) {
        Dialog* d = dc->GetDialog(type);
        dc->ShowDialog(d, option);
        return d;
    }
    // Reads the names from the manager's state dump, bottom of the stack first: Ok opened over
    // YesNo gives YesNo, Ok. An empty list means nothing is open.
    std::vector<std::string> Stack() const {
        nlohmann::json j;
        dc->DumpState(j);
        return j["dialogs"].get<std::vector<std::string>>();
    }
    bool OverlayShown() const {
        return engine.Find("DonotDestroyOnLoad/Dialogs/Overlay")->GetComponent<platform::UIImage>()->enabled();
    }
    // The ASSERT leaves only this helper: after a failed press the test is marked as failed but
    // its next lines still run. The reason from PressButton goes into the failure message.
    void Press(const std::string& name) {
        std::string why;
        ASSERT_TRUE(platform::PressButton(engine, name, why)) << why;
    }
};
}  // namespace

TEST_F(Dialogs, SecondDialogFollowsTheShowOption) {
    // What becomes of the first dialog half a second after the second opens. When firstGone is
    // true there is no object left to ask, so firstShowing and firstActive of that row are not
    // read.
    struct Case {
        DialogShow option;
        bool firstShowing, firstActive, firstGone;
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {DialogShow::REPLACE_CURRENT, false, true, true, {"Ok"}},
        {DialogShow::STACK, false, false, false, {"YesNo", "Ok"}},
        {DialogShow::OVER_CURRENT, true, true, false, {"YesNo", "Ok"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        Dialog* first = Open(DialogType::YesNo);
        Seconds(0.5f);
        // Taken while the dialog is alive: the reference turns false once the object is destroyed,
        // whereas the raw pointer would give no sign of it.
        platform::Ref<Dialog> firstRef = first->Self<Dialog>();
        Dialog* second = Open(DialogType::Ok, c.option);
        EXPECT_EQ(dc->current.get(), second);
        EXPECT_TRUE(second->IsShowing());
        Seconds(0.5f);  // past any hide animation
        EXPECT_EQ(!firstRef, c.firstGone);
        if (!c.firstGone) {
            EXPECT_EQ(first->IsShowing(), c.firstShowing);
            EXPECT_EQ(first->gameObject().activeSelf(), c.firstActive);
        }
        EXPECT_EQ(Stack(), c.stack);
        EXPECT_TRUE(OverlayShown());
        // Tidy up for the next case.
        while (dc->current) {
            // Each pass closes one dialog. After STACK or OVER_CURRENT that takes two passes, Ok
            // and then YesNo. The wait belongs in the loop: a closing dialog stays current until
            // its fade has run, so without frames the loop would not end.
            dc->CloseCurrentDialog();
            Seconds(0.5f);
        }
        EXPECT_TRUE(Stack().empty());
        EXPECT_FALSE(OverlayShown());
    }
}

TEST_F(Dialogs, DefaultOptionKeepsTheCurrentDialog) {
    Dialog* first = Open(DialogType::YesNo);
    Dialog* second = dc->GetDialog(DialogType::Ok);
    // The reference must be taken before ShowDialog, because the refused dialog is already
    // destroyed when that call returns and second may not be used again.
    platform::Ref<Dialog> secondRef = second->Self<Dialog>();
    dc->ShowDialog(second, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    EXPECT_FALSE(secondRef) << "the new dialog is destroyed at once";
    EXPECT_EQ(dc->current.get(), first);
    // Still 1, from the first dialog: one that is refused raises no opened event.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(dc->IsDialogShowing(DialogType::YesNo));
    EXPECT_FALSE(dc->IsDialogShowing(DialogType::Ok));
}

TEST_F(Dialogs, ReplaceWithNothingCurrentJustShows) {
    Dialog* d = Open(DialogType::Ok, DialogShow::REPLACE_CURRENT);
    EXPECT_EQ(dc->current.get(), d);
    EXPECT_TRUE(d->IsShowing());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);
}

// The waits bracket the fade: 0.1 s after Close the dialog must still exist, and 0.3 s after it
// must be gone. A new length for the Hide animation has to fall between the two or these waits
// must move with it.
TEST_F(Dialogs, ClosingTheLastDialogAfterItsFadeRaisesClosedOnce) {
    Dialog* d = Open(DialogType::Ok);
    int reported = 0;
    d->onDialogClosed.Subscribe([&](Dialog*) { ++reported; });
    platform::Ref<Dialog> ref = d->Self<Dialog>();
    Seconds(0.1f);
    EXPECT_TRUE(OverlayShown());
    Seconds(0.4f);
    // Belongs to the dialog and dies with it, so it is read for the last time during the fade,
    // before the 0.2 s wait that ends in destruction.
    auto* anim = d->anim.get();
    EXPECT_TRUE(anim->IsInState("Idle")) << "the pop-in has finished";
    d->Close();
    d->Close();  // a dialog closes only once
    EXPECT_FALSE(d->IsShowing());
    Seconds(0.1f);
    EXPECT_TRUE(ref) << "still fading out";
    EXPECT_TRUE(anim->IsInState("Hide"));
    EXPECT_EQ(closed, 0);
    Seconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dc->IsDialogShowing());
    EXPECT_FALSE(OverlayShown());
}

TEST_F(Dialogs, StackedDialogComesBackWhenTheTopCloses) {
    Dialog* below = Open(DialogType::YesNo);
    Seconds(0.1f);  // put away in the middle of its pop-in
    Dialog* top = Open(DialogType::Ok, DialogShow::STACK);
    // Checked without a frame in between: stacking puts the lower dialog away at once, with no
    // fade.
    EXPECT_FALSE(below->gameObject().activeSelf());
    Seconds(0.5f);
    top->Close();
    Seconds(0.5f);
    EXPECT_EQ(dc->current.get(), below);
    EXPECT_TRUE(below->gameObject().activeSelf()) << "a hidden dialog is brought back";
    EXPECT_TRUE(below->IsShowing());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Stack(), std::vector<std::string>{"YesNo"});
    // It can close again (it was shown afresh, not left half-shown).
    below->Close();
    Seconds(0.5f);
    // Counts only now. Closing the top one above left it at 0, since a dialog was still waiting
    // underneath; the event marks the moment when none is left.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dc->current);
}

TEST_F(Dialogs, DestroyedStackEntriesAreSkipped) {
    Dialog* below = Open(DialogType::YesNo);
    Dialog* top = Open(DialogType::Ok, DialogShow::STACK);
    // Leaves the stack holding an entry whose object is gone. When the top closes, the manager has
    // to pass over that entry and find nothing to bring back, which counts as the last dialog
    // closing.
    engine.Destroy(&below->gameObject());
    Seconds(0.5f);
    top->Close();
    Seconds(0.5f);
    EXPECT_FALSE(dc->current);
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(OverlayShown());
}

TEST_F(Dialogs, ADialogIsNeverShownTwice) {
    Dialog* below = Open(DialogType::YesNo);
    Dialog* top = Open(DialogType::Ok, DialogShow::STACK);
    // Both repeats must change nothing: top is already current, and below is already waiting in
    // the stack. If either were added again the stack would list it twice and opened would go past
    // 2.
    dc->ShowDialog(top, DialogShow::STACK);
    dc->ShowDialog(below, DialogShow::OVER_CURRENT);
    EXPECT_EQ(dc->current.get(), top);
    EXPECT_TRUE(top->gameObject().activeSelf());
    EXPECT_FALSE(below->gameObject().activeSelf());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"YesNo", "Ok"}));
    EXPECT_EQ(opened, 2);
}

TEST_F(Dialogs, BackClosesEveryDialogButTheLevelEnd) {
    Dialog* d = Open(DialogType::YesNo);
    Seconds(0.5f);
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    EXPECT_FALSE(d->IsShowing());

    Seconds(0.5f);
    Dialog* end = Open(DialogType::Ok);
    // Only the field is changed, on an ordinary Ok dialog, so what exempts a dialog from Back is
    // its dialogType and not its class or template.
    end->dialogType = DialogType::Complete;
    Seconds(0.5f);
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    EXPECT_TRUE(end->IsShowing());
}

// Both dialogs are showing here, unlike under STACK, so both could answer the key in the same
// frame. A single press must take off one layer only.
TEST_F(Dialogs, OnePressOfBackClosesOnlyTheDialogInFront) {
    Dialog* under = Open(DialogType::YesNo);
    Seconds(0.5f);
    Dialog* over = Open(DialogType::Ok, DialogShow::OVER_CURRENT);
    Seconds(0.5f);
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    EXPECT_FALSE(over->IsShowing());
    EXPECT_TRUE(under->IsShowing()) << "the press was the top dialog's";
    EXPECT_FALSE(engine.input().GetKeyDown(platform::Key::Escape)) << "nothing under a dialog sees the press";
}

TEST(BackKey, BackOnThePauseInPlayIsContinue) {
    support::ScriptedGame game;
    game.Open(2, 1);
    // The two presses are a second apart. Running to 2.7 s takes in the first, which opens the
    // pause; another second takes in the other one, at 3 s, and leaves 0.7 s for the dialog to
    // fade and go.
    game.Script("2 key escape\n3 key escape\n");
    auto pauses = [&] { return game.Components("PauseDialog"); };
    game.Run(2.7f);
    ASSERT_EQ(pauses().size(), 1u);
    EXPECT_TRUE(pauses()[0].second["isShowing"]);
    EXPECT_TRUE(core::GameState::pauseGame);
    game.Run(1.0f);
    EXPECT_TRUE(pauses().empty()) << "Back closed the pause and opened none";
    EXPECT_EQ(game.Components("DialogController")[0].second["current"], nullptr);
    EXPECT_FALSE(core::GameState::pauseGame) << "the level plays on";
    auto played = game.Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "click"), 1) << "Continue clicks once";

    // Back on the shop opened in play is its close button: the chains move again.
    {
        meta::DialogController::instance->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT);
        // Asserted before any frame runs, so the hold has to be set within ShowDialog itself.
        ASSERT_TRUE(core::GameState::pauseGame);
        game.Run(0.7f);
        game.Script("0 key escape\n");
        game.Run(0.7f);
        EXPECT_FALSE(meta::DialogController::AnyDialogShowing());
        EXPECT_FALSE(core::GameState::pauseGame) << "Back on the shop left the level frozen";
    }
}

namespace {
// Everything on the board as the state dump tells it (the HUD and the dialogs left out,
// as they animate on, and the hold itself), and the play clock.
nlohmann::json Board(support::ScriptedGame& game) {
    nlohmann::json out = nlohmann::json::object();
    nlohmann::json dump = game.Dump();
    for (auto& o : dump["objects"]) {
        const std::string path = o["path"];
        // Interface objects are recognised in two ways: by a path that starts at the persistent
        // root, or by carrying a RectTransform or a Canvas. One such component is enough to drop
        // the whole object.
        bool ui = path.rfind("DonotDestroyOnLoad", 0) == 0;
        for (auto& c : o["components"]) {
            ui = ui || c["type"] == "RectTransform" || c["type"] == "Canvas";
            // Opening a dialog flips this flag, so leaving it in would make the component that
            // reports it differ in every comparison.
            c.erase("pauseGame");
        }
        // The id keeps objects with the same path apart. Two marbles at one path, with ids 12 and
        // 13, get keys ending in #12 and #13, where the path alone would let the second overwrite
        // the first.
        if (!ui) out[path + "#" + std::to_string(o.value("id", 0))] = o;
    }
    out["playTime"] = game.engine.time().playTime;
    return out;
}
// What differs between two boards, the first few by name; empty when nothing does.
std::string Changed(const nlohmann::json& before, const nlohmann::json& after) {
    // Collects keys in two passes, because neither board alone shows everything: the first finds
    // what is new or altered in after, the second what was in before and has vanished.
    std::vector<std::string> keys;
    for (const auto& [key, value] : after.items())
        if (!before.contains(key) || before[key] != value) keys.push_back(key);
    for (const auto& [key, value] : before.items())
        if (!after.contains(key)) keys.push_back(key + " (gone)");
    std::string out;
    // Names at most six keys but counts them all: nine differences print six names and then "9 in
    // all". With no difference the result is the empty string, which is what callers compare with.
    for (size_t i = 0; i < keys.size() && i < 6; ++i) out += keys[i] + ", ";
    return keys.empty() ? out : out + std::to_string(keys.size()) + " in all";
}
}  // namespace

// Seen on level 10 with seed 4: Back at 8 s, and the boss's shot flew on behind the pause
// while it popped in. Every dialog that holds the level holds it from the frame it opens
// until it has closed.
TEST(LevelHold, NothingOnTheBoardMovesFromTheFrameAHoldingDialogOpensUntilItHasClosed) {
    support::ScriptedGame game(4);
    game.Open(2, 10);
    game.Run(7.9f);
    // Something has to be moving when the dialog opens, or a board that stands still would prove
    // nothing about the hold.
    ASSERT_NE(game.engine.Find("BossShot"), nullptr) << "a boss shot is in flight";
    auto* dialogs = DialogController::instance;
    auto* driver = level::MainController::instance;
    ASSERT_TRUE(dialogs && driver);
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Back on the board opens the pause", [&] { game.Script("0 key escape\n"); }, [&] { game.Script("0 press Continue\n"); }},
        {"the shop", [&] { dialogs->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT); },
         [&] { game.Script("0 press Close\n"); }},
        {"the second-chance offer", [&] { dialogs->ShowDialog(DialogType::PromoteQuit, DialogShow::REPLACE_CURRENT); },
         [&] { dialogs->CloseCurrentDialog(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(driver->completed());
        // Taken anew for each case, since the level plays on after the dialog before has closed.
        // The later checks of the same case all compare with this one board.
        const nlohmann::json atOpen = Board(game);
        // Guards the comparisons below: two nearly empty boards would be equal whatever the dialog
        // did.
        EXPECT_GT(atOpen.size(), 20u);
        c.open();
        game.Run(kDt);
        ASSERT_TRUE(dialogs->IsDialogShowing()) << "the dialog opened";
        EXPECT_EQ(Changed(atOpen, Board(game)), "") << "the frame it opened was held";
        game.Run(0.1f);
        EXPECT_EQ(dialogs->current->anim->currentState(), "Show") << "popping in";
        EXPECT_EQ(Changed(atOpen, Board(game)), "") << "the board stood still while it opened";
        game.Run(0.4f);
        EXPECT_EQ(dialogs->current->anim->currentState(), "Idle") << "the dialog animates on";
        EXPECT_EQ(Changed(atOpen, Board(game)), "") << "and while it was up";

        c.close();
        game.Run(kDt);
        // One frame after the close the dialog is no longer showing but is still current. That is
        // the stretch where the level could be let go too early, and the next check covers it.
        ASSERT_TRUE(dialogs->current && !dialogs->current->IsShowing()) << "closing";
        game.Run(0.1f);
        EXPECT_EQ(Changed(atOpen, Board(game)), "") << "and while it faded out";
        game.Run(0.3f);
        EXPECT_FALSE(dialogs->IsDialogShowing());
        // About 0.4 s has passed since the close. The clock may stand still for the fade, but more
        // than 0.1 s of play has to follow it, so a hold that is never released fails here.
        EXPECT_GT(game.engine.time().playTime, atOpen["playTime"].get<double>() + 0.1)
            << "the level plays on once it has closed";
    }
}

TEST_F(Dialogs, YesNoAndOkRunTheirListenersThenClose) {
    int yes = 0, no = 0, ok = 0;
    dc->ShowYesNoDialog("", meta::ButtonReplay::CONFIRM_MESSAGE, [&] { ++yes; }, [&] { ++no; }, DialogShow::STACK);
    // The dialog is picked up from the manager as its current one, and the cast also checks that
    // the template carries the right class. The null check has to come before its fields are used.
    auto* yn = dynamic_cast<meta::YesNoDialog*>(dc->current.get());
    ASSERT_NE(yn, nullptr);
    EXPECT_EQ(yn->message->text, "Do you want to replay the game ?");
    EXPECT_EQ(yn->title->text, "");
    Seconds(0.5f);
    Press("No");
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(yn->IsShowing());
    Seconds(0.5f);

    dc->ShowOkDialog("Rubies", "Not enough rubies", [&] { ++ok; }, DialogShow::STACK);
    auto* okd = dynamic_cast<meta::OkDialog*>(dc->current.get());
    ASSERT_NE(okd, nullptr);
    EXPECT_EQ(okd->title->text, "Rubies");
    Seconds(0.5f);
    Press("Ok");
    EXPECT_EQ(ok, 1);
    Seconds(0.5f);
    EXPECT_FALSE(dc->IsDialogShowing());
    // Each of the two dialogs was alone on the screen, so each close emptied the stack and raised
    // the event once.
    EXPECT_EQ(closed, 2);
}

TEST_F(Dialogs, QuitAndRateAnswers) {
    Open(DialogType::QuitGame);
    Seconds(0.5f);
    Press("No");
    EXPECT_FALSE(engine.quitRequested());
    Seconds(0.5f);
    Open(DialogType::QuitGame);
    Seconds(0.5f);
    Press("Yes");
    EXPECT_TRUE(engine.quitRequested());
    Seconds(0.5f);

    // A cast to a reference throws when the backend is of another type, so no null check follows.
    // The headless backend records the opened addresses in a list.
    auto& backend = dynamic_cast<platform::HeadlessBackend&>(engine.backend());
    Open(DialogType::Rate);
    Seconds(0.5f);
    Press("No");
    EXPECT_GT(Velmora::Utils::GetAskRateTime(), 0.0);
    EXPECT_TRUE(backend.openedUrls.empty());
    Seconds(0.5f);
    Open(DialogType::Rate);
    Seconds(0.5f);
    Press("Yes");
    ASSERT_EQ(backend.openedUrls.size(), 1u);
    EXPECT_NE(backend.openedUrls[0].find("details?id="), std::string::npos);
    EXPECT_TRUE(meta::CPlayerPrefs::GetBool("rate_game", false));
}

TEST_F(Dialogs, PauseHoldsFromItsOpeningToItsCloseAndWritesTheSwitches) {
    // Sound is switched off first so that the two switches start in different states. If the
    // dialog mixed them up, both checks on isOn below would fail.
    meta::Sound::instance->SetEnabled(false);
    auto* pause = dynamic_cast<meta::PauseDialog*>(Open(DialogType::Pause, DialogShow::REPLACE_CURRENT));
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(core::GameState::pauseGame) << "held the moment it opens";
    Seconds(0.4f);
    EXPECT_TRUE(pause->music->isOn);
    EXPECT_FALSE(pause->sound->isOn) << "the switches show the saved state";

    pause->music->Click();  // off
    pause->sound->Click();  // on
    EXPECT_FALSE(meta::Music::IsEnabled()) << "a switch acts when flipped";
    EXPECT_TRUE(meta::Sound::IsEnabled());
    Press("Continue");
    // Asked again after Continue: closing must leave the settings as the switches had already set
    // them.
    EXPECT_FALSE(meta::Music::IsEnabled());
    EXPECT_TRUE(meta::Sound::IsEnabled());
    Seconds(0.1f);
    EXPECT_TRUE(core::GameState::pauseGame) << "still held while it fades out";
    Seconds(0.2f);
    EXPECT_FALSE(dc->IsDialogShowing());
    EXPECT_FALSE(core::GameState::pauseGame);

    // The corner cross also lets the level go, and a dialog opened over the pause keeps
    // it held until the pause itself has closed.
    Open(DialogType::Pause);
    Open(DialogType::YesNo, DialogShow::STACK);
    Seconds(0.3f);
    // Closes the YesNo on top, and the pause comes back from the stack. The flag must still be set
    // then, as the pause is open again.
    dc->CloseCurrentDialog();
    Seconds(0.3f);
    EXPECT_EQ(Stack(), std::vector<std::string>{"Pause"});
    EXPECT_TRUE(core::GameState::pauseGame);
    Press("Close");
    Seconds(0.3f);
    EXPECT_FALSE(core::GameState::pauseGame);

    // Gone without its close, it holds no more either.
    Dialog* gone = Open(DialogType::Pause);
    ASSERT_TRUE(core::GameState::pauseGame);
    // Takes the dialog away without Close, so no fade runs and no close is reported. The hold must
    // still be gone after a single frame.
    engine.Destroy(&gone->gameObject());
    engine.Step(kDt);
    EXPECT_FALSE(core::GameState::pauseGame);
}

TEST_F(Dialogs, LevelEndCountsTheScoreAndLightsTheStars) {
    // One level result and what the dialog should make of it. The step is how much the shown score
    // grows at a time: 5200 by 100 takes 52 even steps, while 800 by 15 reaches 795 after 53 and
    // then adds only 5.
    struct Case {
        int stars, score;
        bool win;
        int step;
        const char* starState;  // after 0.75 s
        int lit;                // after 2 s
    };
    const Case cases[] = {
        {3, 30, true, 1, "Three", 3},
        {2, 5200, true, 100, "Two", 2},
        {3, 800, false, 15, "Idle", 0},  // a lost level lights nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // All cases share one engine, so the log is emptied here; otherwise the chimes of the case
        // before would be counted again below.
        engine.audio().ClearLog();
        auto* d = meta::CompleteDialog::ShowResult(c.stars, c.score, c.win);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->dialogType, DialogType::Complete);
        auto* stars = d->starsAnim.get();
        auto* scoreAnim = d->scoreAnim.get();
        std::vector<int> seen;
        bool pulsedEarly = false, pulsed = false;
        // At 60 frames a second, frame 40 ends 0.68 s in and frame 44 ends 0.75 s in, on either
        // side of the 0.7 s at which the stars start. All 150 frames make 2.5 s, enough for
        // counting and stars to finish.
        for (int frame = 0; frame < 150; ++frame) {
            engine.Step(kDt);
            if (frame == 40) {
                EXPECT_TRUE(stars->IsInState("Idle")) << "not before 0.7 s";
            }
            if (frame == 44) {
                EXPECT_TRUE(stars->IsInState(c.starState));
            }
            pulsed |= scoreAnim->IsInState("Pulse");
            const std::string& t = d->scoreText->text;
            // Keeps a value only when it differs from the last one, so seen holds the steps of the
            // count and not one entry a frame.
            if (!t.empty() && (seen.empty() || std::stoi(t) != seen.back())) {
                seen.push_back(std::stoi(t));
                pulsedEarly |= scoreAnim->IsInState("Pulse") && seen.back() != c.score;
            }
        }
        // The template starts at 0; then every step adds the same amount, the last one
        // stopping at the score.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), c.score);
        // Stops before the last difference, which may be smaller than a full step and is checked
        // on its own in the next line.
        for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i] - seen[i - 1], c.step) << i;
        EXPECT_LE(seen.back() - seen[seen.size() - 2], c.step);
        EXPECT_TRUE(pulsed) << "the score pulses once it is complete";
        EXPECT_FALSE(pulsedEarly);
        EXPECT_EQ(d->complete->activeSelf(), c.win);
        EXPECT_EQ(d->fail->activeSelf(), !c.win);
        EXPECT_EQ(d->starsAnim->GetComponent<meta::CompleteStars>()->litCount(), c.lit);
        // Each star lands with its own chime, one after another, a step higher each time.
        std::vector<std::string> chimes;
        std::vector<double> at;
        // Other sounds may play meanwhile, so only Play events of clips starting with star_ are
        // kept, with their times. A lost level lights nothing and must leave this list empty.
        for (const auto& e : engine.audio().log())
            if (e.kind == platform::AudioEvent::Kind::Play && e.clip.rfind("star_", 0) == 0) {
                chimes.push_back(e.clip);
                at.push_back(e.time);
            }
        const std::vector<std::string> all{"star_1", "star_2", "star_3"};
        EXPECT_EQ(chimes, std::vector<std::string>(all.begin(), all.begin() + c.lit));
        for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.3, 0.02) << i;

        engine.input().KeyDown(platform::Key::Escape);
        engine.Step(kDt);
        EXPECT_TRUE(d->IsShowing()) << "Back does not close the level end";
        // Back has just been shown not to work, so the dialog is closed by hand, and given time to
        // fade, before the next case opens its own.
        d->Close();
        Seconds(0.5f);
    }
}
