// The game's button behaviours on interface buttons built in code, with the shipped
// persistent root for dialogs, fader and sound.
#include <gtest/gtest.h>

#include "app/Runner.h"
#include "meta/ButtonGotoScene.h"
#include "meta/ButtonOpenDialog.h"
#include "meta/ButtonPause.h"
#include "meta/ButtonReplay.h"
#include "meta/CButton.h"
#include "meta/DialogController.h"
#include "meta/GotoScene.h"
#include "meta/TabBehaviour.h"
#include "meta/YesNoDialog.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "support/Harness.h"

using meta::DialogController;
using meta::DialogType;

namespace {
using support::kDt;

// Fixture that brings up a configured game, puts the persistent root in place before a test body
// touches DialogController::instance, and builds a canvas to hang buttons on. The engine member
// outlives every helper call, so references returned by Make stay usable while their objects
// exist.
struct Buttons : ::testing::Test {
    platform::Engine engine{support::GameConfig()};
    platform::GameObject* canvas = nullptr;
    int loads = 0;

    Buttons() {
        support::StartGame(engine);
        app::ConfigureGame(engine);
        engine.Instantiate("DonotDestroyOnLoad");
        // Registered after StartGame and the persistent root, so loads made by those steps are not
        // counted and a test starts from zero.
        engine.OnSceneLoaded([this](int) { ++loads; });
        canvas = &engine.CreateObject("TestCanvas");
        canvas->AddComponent<platform::Canvas>();
    }
    // Builds a button object under the current canvas and attaches B last, when the RectTransform
    // and UIButton are already there. Tests set the behaviour's fields on the returned reference
    // before the first step.
    template <class B>
    B& Make(const std::string& name) {
        auto& o = engine.CreateObject(name, canvas);
        o.AddComponent<platform::RectTransform>();
        o.AddComponent<platform::UIButton>();
        return o.AddComponent<B>();
    }
    void Seconds(float s) {
        support::StepSeconds(engine, s);
    }
    // The fatal assertion returns from this helper only; a test goes on after a failed press, with
    // the engine's reason in the output.
    void Press(const std::string& name) {
        std::string why;
        ASSERT_TRUE(platform::PressButton(engine, name, why)) << why;
    }
};
}  // namespace

TEST_F(Buttons, ReplayAsksFirstWhenToldTo) {
    engine.LoadSceneNow(0);
    // The load just made is setup and would otherwise be counted as a replay.
    loads = 0;
    // Scene roots go with the load; this canvas belongs to the loaded scene.
    canvas = &engine.CreateObject("TestCanvas");
    canvas->AddComponent<platform::Canvas>();
    auto& ask = Make<meta::ButtonReplay>("Ask");
    ask.showConfirmDialog = true;
    ask.useScreenFader = false;
    Seconds(0.1f);
    Press("Ask");
    auto* dialog = dynamic_cast<meta::YesNoDialog*>(DialogController::instance->current.get());
    // The cast gives null both when no dialog is up and when the current one is of another type,
    // so this stops the test before the pointer is used.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message->text, "Do you want to replay the game ?");
    engine.Step(kDt);
    EXPECT_EQ(loads, 0);
    Seconds(0.4f);
    Press("Yes");
    engine.Step(kDt);
    EXPECT_EQ(loads, 1);
    // One load with the index still 0 shows that replay loaded the same scene again.
    EXPECT_EQ(engine.sceneIndex(), 0);
}

TEST_F(Buttons, GotoSceneKeyWaitsForDialogsToClose) {
    auto& back = Make<meta::ButtonGotoScene>("Back");
    back.sceneIndex = 0;
    back.useScreenFader = false;
    back.useKeyCode = true;
    // Listens for Return while the Back button is left on its default key, so one pass over two
    // keys tries both behaviours.
    auto& plain = engine.CreateObject("Plain").AddComponent<meta::GotoScene>();
    plain.sceneIndex = 0;
    plain.useScreenFader = false;
    plain.useKeyCode = true;
    plain.keyCode = "return";
    Seconds(0.1f);
    DialogController::instance->ShowDialog(DialogType::YesNo, meta::DialogShow::STACK);
    Seconds(0.4f);
    // Return has to come first, while the dialog is still up, because Escape closes it.
    for (auto key : {platform::Key::Return, platform::Key::Escape}) {
        engine.input().KeyDown(key);
        engine.Step(kDt);
    }
    EXPECT_EQ(loads, 0) << "a dialog was open (Escape closes it instead)";
    Seconds(0.4f);
    // With the dialog gone the same Escape now reaches Back. Exactly one load also shows that the
    // presses made earlier were dropped, not saved up.
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    EXPECT_EQ(loads, 1);
}

TEST_F(Buttons, PlainGotoSceneAnswersItsKey) {
    auto& plain = engine.CreateObject("Plain").AddComponent<meta::GotoScene>();
    plain.useScreenFader = false;
    plain.useKeyCode = true;
    plain.keyCode = "return";
    Seconds(0.1f);
    // No dialog is opened in this test, so an ignored Escape can only be down to the key.
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(kDt);
    EXPECT_EQ(loads, 0) << "only its own key";
    engine.input().KeyDown(platform::Key::Return);
    engine.Step(kDt);
    EXPECT_EQ(loads, 1);
}

TEST_F(Buttons, OpenDialogAndPauseButtons) {
    auto& rate = Make<meta::ButtonOpenDialog>("Rate");
    rate.dialogType = DialogType::Rate;
    Make<meta::ButtonPause>("Pause");
    Seconds(0.1f);
    Press("Rate");
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Rate));
    Press("Rate");  // the default option keeps the one that is up
    EXPECT_EQ(DialogController::instance->dialogs.size(), 1u);
    Seconds(0.4f);
    Press("Pause");
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Pause));
    // The count is checked only after a wait, which gives the replaced dialog time to leave the
    // list.
    Seconds(0.5f);
    EXPECT_EQ(DialogController::instance->dialogs.size(), 1u) << "the rate dialog was replaced";
}

TEST_F(Buttons, CButtonLookFollowsItsFlag) {
    auto& o = engine.CreateObject("Look", canvas);
    auto& button = o.AddComponent<platform::UIButton>();
    auto& image = o.AddComponent<platform::UIImage>();
    auto& label = engine.CreateObject("Label", &o).AddComponent<platform::UIText>();
    auto& look = o.AddComponent<meta::CButton>();
    look.images = {image.Self<platform::UIImage>()};
    look.activeSprites = {"rounded_rect"};
    look.inactiveSprites = {"ring"};
    look.button = button.Self<platform::UIButton>();
    look.buttonText = label.Self<platform::UIText>();
    // Going to inactive and then back to active makes each call change the button, sprite and text
    // colour, so neither half passes on the starting state. Colours are compared with the
    // component's own fields, which leaves the shades free to change.
    look.SetActiveSprite(false);
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(image.sprite, "ring");
    EXPECT_EQ(label.color.r, look.inActiveTextColor.r);
    look.SetActiveSprite(true);
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(image.sprite, "rounded_rect");
    EXPECT_EQ(label.color.r, look.activeTextColor.r);
    look.SetText("Buy");
    EXPECT_EQ(label.text, "Buy");
}

TEST_F(Buttons, TabsShowOnePageAtATime) {
    auto& tabs = engine.CreateObject("Tabs", canvas).AddComponent<meta::TabBehaviour>();
    std::vector<platform::GameObject*> pages, marks;
    for (int i = 0; i < 3; ++i) {
        auto& b = engine.CreateObject("Tab" + std::to_string(i), canvas);
        b.AddComponent<platform::RectTransform>();
        // Buttons, contents and marks are parallel lists: index i in each belongs to the same tab.
        tabs.tabButtons.push_back(b.AddComponent<platform::UIButton>().Self<platform::UIButton>());
        pages.push_back(&engine.CreateObject("Page" + std::to_string(i), canvas));
        marks.push_back(&engine.CreateObject("Mark" + std::to_string(i), canvas));
        tabs.tabContents.push_back(pages.back()->Self());
        tabs.selectedTabs.push_back(marks.back()->Self());
        // Page 1 alone is left open before the first step, so currentTab must be picked up from
        // the pages; a plain start at 0 would fail.
        pages.back()->SetActive(i == 1);
    }
    engine.Step(kDt);
    EXPECT_EQ(tabs.currentTab, 1) << "the page that is open";
    Press("Tab2");
    EXPECT_EQ(tabs.currentTab, 2);
    // All three are checked, since opening page 2 must also close page 1 and switch off the marks
    // that setup left untouched.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i]->activeSelf(), i == 2) << i;
        EXPECT_EQ(marks[i]->activeSelf(), i == 2) << i;
    }
}
