// Scenes, the fade between them, the persistent root, the scene controllers, the home
// scene's buttons and the save presets.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Runner.h"
#include "core/GameState.h"
#include "meta/BaseController.h"
#include "meta/CUtils.h"
#include "meta/ButtonPlay.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CurrencyController.h"
#include "meta/DevelopmentOnly.h"
#include "meta/DialogController.h"
#include "meta/DonotDestroyOnLoad.h"
#include "meta/FirstSceneController.h"
#include "meta/LevelController.h"
#include "meta/Music.h"
#include "meta/PauseDialog.h"
#include "meta/ScreenFader.h"
#include "meta/ShopDialog.h"
#include "meta/Sound.h"
#include "meta/TButton.h"
#include "meta/Toast.h"
#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Loop.h"
#include "platform/ProcessState.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "platform/UIRectTransform.h"
#include "services/SecondVideoController.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using meta::ScreenFader;

namespace {
using support::kDt;

// The map comes later; this stand-in has what every scene has, its controller.
constexpr const char* kMapScene = R"({ "format": 1, "index": 1, "name": "map", "objects": [
  { "name": "Controller", "components": [
    { "type": "BaseController", "donotDestroyOnLoad": "DonotDestroyOnLoad", "sceneName": "map", "music": "Main1" } ] } ] })";

// Runs the real game content on simulated time. A test must call Start first, since the engine is
// null until then and the helpers use it. The folder is declared before the engine so that it is
// destroyed after it.
struct Scenes : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<platform::Engine> engine;
    // Counts finished scene loads, including the one made by Start, so a test begins at 1 and the
    // first scene change makes it 2.
    int loads = 0;

    // With the map stand-in, or with the shipped content alone.
    void Start(bool withMap, const char* map = kMapScene) {
        // Written before the engine starts, into the folder passed below as the content override,
        // where it takes the place of the shipped map.
        if (withMap) dir.Write("content/scenes/map.json", map);
        engine = support::StartGameEngine({
            .contentDir = MARBLECHAIN_CONTENT_DIR,
            .overrideContentDir = withMap ? dir.path() / "content" : std::filesystem::path(),
            .dataDir = dir.path() / "data",
            .echoLog = false});
        app::ConfigureGame(*engine);
        // Registered before the first load, so the home scene is counted too.
        engine->OnSceneLoaded([this](int) { ++loads; });
        engine->LoadSceneNow(0);
        // Gives the scene its first frame, in which its controller counts the visit and saves.
        engine->Step(kDt);
    }
    void Seconds(float s) {
        support::StepSeconds(*engine, s);
    }
    // A failed assertion returns from this helper alone and the test carries on, so later checks
    // may fail as a consequence.
    void Press(const std::string& name) {
        std::string why;
        ASSERT_TRUE(platform::PressButton(*engine, name, why)) << why;
    }
    bool FaderOverlay() const { return ScreenFader::instance->overlay->enabled(); }
    // What a tap at the centre of the screen would land on.
    platform::GameObject* TopAtCentre() const {
        // The point is the middle of a 720 by 1280 layout, and the first hit is the topmost
        // object.
        auto hits = engine->ui().Raycast({360, 640});
        return hits.empty() ? nullptr : hits.front();
    }
};
}  // namespace

// Brackets the length of a fade from both sides: its callback must not have run after 0.35 s and
// must have run once after 0.39 s. The same bounds are applied to both directions.
TEST_F(Scenes, FadeTimings) {
    Start(false);
    ScreenFader* fader = ScreenFader::instance;
    ASSERT_NE(fader, nullptr);
    EXPECT_FALSE(FaderOverlay());
    int outDone = 0, inDone = 0;
    fader->FadeOut([&] { ++outDone; });
    EXPECT_TRUE(FaderOverlay()) << "presses are blocked at once";
    Seconds(0.35f);
    EXPECT_EQ(outDone, 0);
    EXPECT_TRUE(fader->animator->IsInState("ScreenFader_Out"));
    Seconds(0.04f);
    EXPECT_EQ(outDone, 1);
    // A finished fade out leaves the veil in place and still taking taps; it goes when the fade in
    // ends. This keeps the old scene from being pressed while the next one loads.
    EXPECT_EQ(TopAtCentre(), &fader->gameObject());

    fader->FadeIn([&] { ++inDone; });
    Seconds(0.35f);
    EXPECT_TRUE(FaderOverlay());
    EXPECT_EQ(inDone, 0);
    Seconds(0.04f);
    EXPECT_EQ(inDone, 1);
    EXPECT_FALSE(FaderOverlay());
    EXPECT_NE(TopAtCentre(), &fader->gameObject());
}

// Follows one press through the whole change: the fade out, the load between 0.35 and 0.40 s, and
// the fade in, which is over by 0.80 s. Object addresses taken beforehand show that the persistent
// root was kept and not rebuilt.
TEST_F(Scenes, PlayFadesToTheMapAndInAgainWithTheRootKept) {
    Start(true);
    auto* root = meta::DonotDestroyOnLoad::instance;
    auto* sound = meta::Sound::instance;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(engine->persistentRoots().size(), 1u);
    Press("PlayButton");
    EXPECT_TRUE(FaderOverlay());
    Seconds(0.35f);
    EXPECT_EQ(engine->sceneIndex(), 0);
    Seconds(0.05f);
    EXPECT_EQ(engine->sceneIndex(), 1);
    // One load by Start and one by the button.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(meta::DonotDestroyOnLoad::instance, root) << "the root survives the load";
    EXPECT_EQ(meta::Sound::instance, sound);
    EXPECT_TRUE(ScreenFader::instance->animator->IsInState("ScreenFader_In")) << "fading in after the load";
    EXPECT_TRUE(FaderOverlay());
    // A tenth of a second into the fade in, the new scene already shows through.
    Seconds(0.1f);
    // Starts below zero so that a frame without the fader's item fails the lower bound instead of
    // passing as fully clear.
    float veil = -1;
    const platform::DrawList& frame = engine->render().BuildFrame();
    for (const auto& item : frame.items)
        if (item.objectId == ScreenFader::instance->gameObject().id()) veil = item.color.a;
    EXPECT_GT(veil, 0.2f);
    EXPECT_LT(veil, 0.5f);
    Seconds(0.3f);
    EXPECT_FALSE(FaderOverlay());
    EXPECT_EQ(engine->Find("PlayButton"), nullptr);
    EXPECT_EQ(engine->persistentRoots().size(), 1u);
}

TEST_F(Scenes, MissingSceneLogsAndStaysWithoutFading) {
    Start(false);
    // The shipped content has the map now; point the button past the last scene.
    engine->Find("PlayButton")->GetComponent<meta::ButtonPlay>()->gotoIndex = 9;
    Press("PlayButton");
    // Longer than a fade out, so a fade started by mistake would have covered the screen by now.
    Seconds(0.5f);
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_FALSE(FaderOverlay()) << "never left on a black screen";
    // Exactly one entry, so the refusal is reported once per press.
    EXPECT_EQ(engine->log().Count("there is no scene 9"), 1u);
}

// Notes the static instances before making a second root. If the copy's services had woken, they
// could have put themselves in place of the originals, and the comparisons after the step would
// show it.
TEST_F(Scenes, LaterCopyOfTheRootDestroysItselfBeforeItsServicesWake) {
    Start(false);
    auto* root = meta::DonotDestroyOnLoad::instance;
    auto* toast = meta::Toast::instance;
    auto* dialogs = meta::DialogController::instance;
    platform::GameObject* copy = engine->Instantiate("DonotDestroyOnLoad");
    ASSERT_NE(copy, nullptr);
    // The copy is already marked destroyed when Instantiate returns. Its pointer is used here,
    // before the next step, and not afterwards.
    EXPECT_TRUE(copy->destroyed());
    engine->Step(kDt);
    EXPECT_EQ(meta::DonotDestroyOnLoad::instance, root);
    EXPECT_EQ(meta::Toast::instance, toast);
    EXPECT_EQ(meta::DialogController::instance, dialogs);
    EXPECT_EQ(engine->persistentRoots().size(), 1u);
}

// A one-frame run asks for a save three times (the scene's start, the stored configuration,
// the run's end); only the saves that change the file write it.
TEST_F(Scenes, AOneFrameRunWritesOnlyTheSavesThatChangeTheFile) {
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        Start(false);
        engine->settings().Save();  // the run's end
        // The visit count (and on a fresh machine the stored configuration) go in one write.
        EXPECT_EQ(engine->settings().writes(), 1u);
        // The second launch reads 2 because it shares the data folder with the first: the count
        // went through the file and not through memory.
        EXPECT_EQ(meta::CPlayerPrefs::GetInt("numof_enter_scene_home"), launch);
        // The engine goes first and the process-wide state after it, so the next launch begins as
        // a new process would, with nothing but the saved file carried over.
        engine.reset();
        platform::ProcessState::ResetAll();
    }
}

// Uses the dirty flag to see saves: it must be clear after the first frame, set by a write, and
// clear again after the pause. The reload at the end shows that a visit is counted per scene start
// while the root stays single.
TEST_F(Scenes, ControllerCountsVisitsAndSavesOnStartAndPause) {
    Start(false);
    auto* home = engine->FindObjectOfType<meta::BaseController>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->numofEnterScene, 1);
    EXPECT_FALSE(engine->settings().dirty()) << "saved on its first frame";
    Seconds(3);
    EXPECT_EQ(meta::Music::instance->currentType, meta::Music::Type::Home);

    // The key has no meaning of its own; it just leaves something unsaved for the pause to write.
    meta::CPlayerPrefs::SetInt("probe", 1);
    EXPECT_TRUE(engine->settings().dirty());
    engine->ApplicationPause(true);
    EXPECT_FALSE(engine->settings().dirty());
    EXPECT_TRUE(engine->log().Contains("On Application Pause"));

    meta::CUtils::ReloadScene(false);
    engine->Step(kDt);
    // Looked up again because the earlier pointer belonged to the scene that was just replaced.
    home = engine->FindObjectOfType<meta::BaseController>();
    EXPECT_EQ(home->numofEnterScene, 2);
    EXPECT_EQ(meta::CPlayerPrefs::GetInt("numof_enter_scene_home"), 2);
    EXPECT_EQ(engine->persistentRoots().size(), 1u) << "one root per run";
}

TEST_F(Scenes, HomeStartUpAndItsButtons) {
    Start(false);
    ASSERT_NE(meta::FirstSceneController::instance, nullptr);
    // The cast is to a reference, so it throws if the engine runs on another backend. The headless
    // one keeps the frame rate and the opened addresses for the test to read.
    auto& backend = dynamic_cast<platform::HeadlessBackend&>(engine->backend());
    EXPECT_EQ(backend.targetFrameRate, 60);
    EXPECT_EQ(meta::CPlayerPrefs::GetString("android_version"), "1.0.0");
    EXPECT_EQ(meta::CPlayerPrefs::GetString("ios_version"), "1.0");
    EXPECT_EQ(meta::CPlayerPrefs::GetString("wp_version"), "1.0.0.0");
    auto* play = engine->Find("PlayButton")->GetComponent<meta::ButtonPlay>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->gotoIndex, 1);
    EXPECT_TRUE(play->useScreenFader);
    ASSERT_NE(engine->Find("RateButton"), nullptr);

    // The switches start from the save and write it on every click.
    struct Case {
        const char* button;
        // Asks the static setting, so the test sees that the click reached the setting and not
        // just the button's picture.
        bool (*enabled)();
    };
    // Two presses per button bring it back to on, so both the way to off and the way back are
    // checked, and music is on again for the press after the loop.
    for (const Case& c : {Case{"MusicButton", &meta::Music::IsEnabled}, Case{"SoundButton", &meta::Sound::IsEnabled}}) {
        SCOPED_TRACE(c.button);
        auto* toggle = engine->Find(c.button)->GetComponent<meta::TButton>();
        auto* image = engine->Find(c.button)->GetComponent<platform::UIImage>();
        EXPECT_TRUE(toggle->isOn);
        Press(c.button);
        EXPECT_FALSE(toggle->isOn);
        EXPECT_FALSE(c.enabled());
        EXPECT_EQ(image->sprite, toggle->off);
        Press(c.button);
        EXPECT_TRUE(c.enabled());
        EXPECT_EQ(image->sprite, toggle->on);
    }
    Press("MusicButton");
    EXPECT_FALSE(meta::Music::instance->audioSource->isPlaying()) << "music off stops it";

    Press("RateButton");
    // The headless backend notes the request, so one press shows up as one entry.
    EXPECT_EQ(backend.openedUrls.size(), 1u);
}

// Takes the Back key through its three owners in turn: the home scene, the open dialog and the
// video. A key is fed to the input and then seen by the next step, hence the KeyDown and Step
// pairs.
TEST_F(Scenes, BackOnHomeAsksToQuitAndBackAgainCloses) {
    Start(false);
    auto* dc = meta::DialogController::instance;
    engine->input().KeyDown(platform::Key::Escape);
    engine->Step(kDt);
    ASSERT_TRUE(dc->IsDialogShowing(meta::DialogType::QuitGame));
    // Lets the dialog finish opening before the second press.
    Seconds(0.5f);
    engine->input().KeyDown(platform::Key::Escape);
    engine->Step(kDt);
    // Right after the key the dialog may still be animating out, so this asks whether it counts as
    // showing. Half a second later the object itself must be gone.
    EXPECT_FALSE(dc->current && dc->current->IsShowing()) << "Back closes the dialog and opens no new one";
    Seconds(0.5f);
    EXPECT_FALSE(dc->IsDialogShowing());
    EXPECT_EQ(engine->FindObjectOfType<meta::Dialog>(), nullptr);

    // The free-rubies video covers the home scene: Back is the video's, as on a phone, and
    // reaches the scene again once the video has closed.
    auto* second = services::SecondVideoController::instance;
    ASSERT_NE(second, nullptr);
    // Waits for the video in simulated steps, with a limit of 200 so that a video that never loads
    // fails the test instead of hanging it.
    for (int i = 0; i < 200 && !second->IsLoaded(); ++i) engine->Step(kDt);
    Press("FreeRubiesButton");
    Seconds(0.5f);
    ASSERT_TRUE(second->showing());
    engine->input().KeyDown(platform::Key::Escape);
    engine->Step(kDt);
    Seconds(0.5f);
    EXPECT_FALSE(dc->IsDialogShowing()) << "no quit dialog under the video";
    EXPECT_TRUE(second->showing());
    Press("VideoClose");
    Seconds(0.5f);
    ASSERT_FALSE(second->showing());
    engine->input().KeyDown(platform::Key::Escape);
    engine->Step(kDt);
    EXPECT_TRUE(dc->IsDialogShowing(meta::DialogType::QuitGame));
}

// Both buttons leave through the fade but to different places: Replay loads scene 0 again, seen by
// the load count since the index stays the same, and Menu goes to scene 1. The static pause flag
// must be down after either one.
TEST_F(Scenes, PauseMenuAndReplayLeaveThroughTheFader) {
    Start(true);
    auto* dc = meta::DialogController::instance;
    dc->ShowDialog(meta::DialogType::Pause, meta::DialogShow::REPLACE_CURRENT);
    // The dialog needs time to open before its buttons are pressed.
    Seconds(0.6f);
    Press("Replay");
    EXPECT_TRUE(FaderOverlay());
    Seconds(0.4f);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_FALSE(dc->IsDialogShowing()) << "dialogs end with their scene";
    EXPECT_FALSE(core::GameState::pauseGame);

    // Lets the fade in finish first, as the veil would otherwise still cover the new scene.
    Seconds(0.5f);
    dc->ShowDialog(meta::DialogType::Pause, meta::DialogShow::REPLACE_CURRENT);
    Seconds(0.6f);
    Press("Menu");
    EXPECT_TRUE(core::GameState::pauseGame) << "held until its scene goes";
    Seconds(0.4f);
    EXPECT_EQ(engine->sceneIndex(), 1);
    EXPECT_FALSE(core::GameState::pauseGame) << "the pause went with its scene";
    EXPECT_EQ(engine->FindObjectOfType<meta::Dialog>(), nullptr);
    // This overlay belongs to the persistent root, so it doesn't vanish with the old scene and has
    // to be switched off when the dialogs end.
    EXPECT_FALSE(engine->Find("DonotDestroyOnLoad/Dialogs/Overlay")->GetComponent<platform::UIImage>()->enabled());
}

// Covers the presets in two ways: applied directly to a running game, then given as command-line
// options to a complete run whose save is read back. The first engine lives in its own block so
// that it is gone before the run creates another.
TEST(Presets, ComponentAndCommandLine) {
    testsupport::TempDir dir;
    {
        platform::Engine engine(support::GameConfig());
        support::StartGame(engine);
        app::ConfigureGame(engine);
        meta::DevelopmentOnly::Apply(250, 7, false);
        EXPECT_EQ(meta::CurrencyController::GetBalance(), 250);
        EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 7);
        // With no ruby count or level given, clearing is the sole effect: the balance falls back
        // to its default and the visit count is gone.
        meta::DevelopmentOnly::Apply(std::nullopt, std::nullopt, true);
        EXPECT_EQ(meta::CurrencyController::GetBalance(), meta::CurrencyController::DEFAULT_CURRENCY);
        EXPECT_FALSE(meta::CPlayerPrefs::HasKey("numof_enter_scene_home"));
    }
    std::string error;
    auto o = app::ParseOptions({"--headless", "--frames", "1", "--data-dir", (dir.path() / "data").string(), "--ruby",
                                "42", "--unlock-level", "5", "--clear-prefs"},
                               error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->ruby, 42);
    EXPECT_EQ(o->unlockLevel, 5);
    EXPECT_TRUE(o->clearPrefs);
    // A negative count, a level below 1 and an option without its value are all refused, and the
    // message must name the option at fault.
    for (auto bad : {std::vector<std::string>{"--ruby", "-1"}, {"--unlock-level", "0"}, {"--ruby"}}) {
        EXPECT_FALSE(app::ParseOptions(bad, error));
        EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
    }
    EXPECT_EQ(app::Run(*o), 0);
    // The save the run left: read back by a fresh engine on the same folder.
    platform::Engine engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir.path() / "data", .echoLog = false});
    support::StartGame(engine);
    app::ConfigureGame(engine);
    // The same run was also told to clear the save. Finding 42 here means the clearing came before
    // the presets were applied; in the other order they would have been lost.
    EXPECT_EQ(meta::CurrencyController::GetBalance(), 42);
    EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 5);
}

TEST(Quit, TheLoopEndsAfterTheStepThatAsked) {
    platform::Engine engine(support::GameConfig());
    int steps = 0;
    platform::LoopHooks hooks;
    // Counts the steps about to run and asks to quit ahead of the fifth. That step still runs, and
    // the hook isn't called a sixth time, so the count stays at 5.
    hooks.beforeStep = [&](double) {
        if (++steps == 5) platform::Application::Quit();
        return true;
    };
    // An upper limit, so that a loop that ignores the request ends at 100 steps and fails instead
    // of running on.
    hooks.done = [&] { return steps >= 100; };
    platform::RunHeadless(engine, hooks);
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(Scenes, SceneDialogsStandInWhileTheirSceneLives) {
    // The list is indexed by dialog type. Seven nulls put OkDialog at index 7, which is the entry
    // that PromoteQuit finds once this scene is loaded.
    Start(true, R"({ "format": 1, "index": 1, "name": "map", "objects": [
      { "name": "Controller", "components": [
        { "type": "BaseController", "donotDestroyOnLoad": "DonotDestroyOnLoad", "sceneName": "map" },
        { "type": "SceneDialogs", "baseDialogs": [null, null, null, null, null, null, null, "OkDialog"] } ] } ] })");
    auto* dc = meta::DialogController::instance;
    EXPECT_EQ(dc->GetDialog(meta::DialogType::PromoteQuit), nullptr) << "the home scene has none";
    engine->LoadSceneNow(1);
    engine->Step(kDt);
    auto* d = dc->GetDialog(meta::DialogType::PromoteQuit);
    ASSERT_NE(d, nullptr);
    // The dialog takes the type it was asked for, although its template is OkDialog.
    EXPECT_EQ(d->dialogType, meta::DialogType::PromoteQuit);
    // A null in the scene's list doesn't hide the shared dialog of that type.
    EXPECT_NE(dc->GetDialog(meta::DialogType::Pause), nullptr) << "the shared entries stay";
    engine->LoadSceneNow(0);
    engine->Step(kDt);
    // The scene's entries leave with it, so the lookup is empty again as it was before the map
    // loaded.
    EXPECT_EQ(dc->GetDialog(meta::DialogType::PromoteQuit), nullptr);
}

// Mutes both through the home buttons, then opens the pause dialog, whose separate toggles must
// pick up the stored state. A click on each must bring its picture back, which shows that the
// picture follows the toggle in both directions.
TEST_F(Scenes, SwitchesMutedAtHomeShowOffInThePauseDialog) {
    Start(false);
    Press("MusicButton");
    Press("SoundButton");
    ASSERT_FALSE(meta::Music::IsEnabled());
    ASSERT_FALSE(meta::Sound::IsEnabled());
    meta::DialogController::instance->ShowDialog(meta::DialogType::Pause, meta::DialogShow::REPLACE_CURRENT);
    Seconds(0.6f);
    auto* pause = engine->FindObjectOfType<meta::PauseDialog>();
    ASSERT_NE(pause, nullptr);
    for (platform::UIToggle* toggle : {pause->music.get(), pause->sound.get()}) {
        ASSERT_NE(toggle, nullptr);
        SCOPED_TRACE(toggle->gameObject().name());
        platform::GameObject* picture = toggle->graphic.get();
        ASSERT_NE(picture, nullptr) << "the template names the switch's picture";
        EXPECT_FALSE(toggle->isOn);
        EXPECT_FALSE(picture->activeInHierarchy()) << "a muted switch shows off";
        toggle->Click();
        engine->Step(kDt);
        EXPECT_TRUE(picture->activeInHierarchy());
    }
}

// "Not enough rubies" must not hide what the player needs next: the shop's title and
// its close button stay clear of the message.
TEST_F(Scenes, TheShopsMessageLeavesItsTitleAndCloseButtonClear) {
    Start(false);
    meta::CurrencyController::SetBalance(0);
    meta::DialogController::instance->ShowDialog(meta::DialogType::Shop, meta::DialogShow::REPLACE_CURRENT);
    Seconds(0.6f);
    auto* shop = meta::DialogController::instance->current.get();
    ASSERT_NE(shop, nullptr);
    meta::ShowToast("Not enough rubies, please buy more.", 1.5f);
    // The message is measured while it is still up: 0.4 s have passed of the 1.5 s asked for.
    Seconds(0.4f);
    // Reports a missing path as a failure and returns an empty rectangle, so the test goes on
    // without reading a null transform.
    auto rect = [](platform::GameObject* from, const std::string& path) {
        platform::Transform* t = from ? from->transform().Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject().GetComponent<platform::RectTransform>()->screenRect() : platform::ScreenRect{};
    };
    const auto message = rect(engine->Find("DonotDestroyOnLoad"), "ToastPanel/Toast/Background");
    // An empty rectangle could pass the overlap check without proving anything, so the message
    // must have a real width first.
    ASSERT_GT(message.w, 0);
    for (const char* part : {"Title", "Close"}) {
        SCOPED_TRACE(part);
        // Two rectangles overlap when they do so on both axes. The comparisons are strict, so
        // touching edges are allowed: a message from y 100 with height 50 ends at 150 and leaves a
        // part starting at 150 clear.
        auto r = rect(&shop->gameObject(), std::string("Panel/") + part);
        const bool overlap = message.x < r.x + r.w && r.x < message.x + message.w && message.y < r.y + r.h &&
                             r.y < message.y + message.h;
        EXPECT_FALSE(overlap) << "message at y " << message.y << ", " << part << " at y " << r.y;
    }
}

// Back pressed again and again while the map fades out goes home once, and a press while
// home fades in opens no quit dialog: the veil takes keys as it takes taps.
TEST_F(Scenes, BackPressedDuringAFadeChangesTheSceneOnce) {
    Start(false);
    Press("PlayButton");
    // Enough for the fade out, the load and the fade in, about 0.74 s together, so the presses
    // below meet a settled map.
    Seconds(1.0f);
    ASSERT_EQ(engine->sceneIndex(), 1);
    ASSERT_EQ(loads, 2);
    ASSERT_FALSE(FaderOverlay());
    // Out (0 to 0.37 s), the load, then in (to 0.74 s): a press at each stage.
    for (float at : {0.0f, 0.1f, 0.3f, 0.45f, 0.6f}) {
        SCOPED_TRACE(at);
        engine->input().KeyDown(platform::Key::Escape);
        engine->Step(kDt);
        // Together with the step above, a pass takes 0.15 s, so the presses fall at 0, 0.15, 0.30,
        // 0.45 and 0.60 s after the first. The listed times serve as labels in the trace.
        Seconds(0.15f - kDt);
    }
    Seconds(1.5f);
    // Home at the start, the map, then home once more.
    EXPECT_EQ(loads, 3) << "one load for all the presses";
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_FALSE(meta::DialogController::AnyDialogShowing()) << "no press reached the home scene";
    EXPECT_FALSE(FaderOverlay());
    // Once the veil is gone Back is the scene's again.
    engine->input().KeyDown(platform::Key::Escape);
    engine->Step(kDt);
    EXPECT_TRUE(meta::DialogController::instance->IsDialogShowing(meta::DialogType::QuitGame));
}

// A second request while a change is under way, from any caller, is not a second load.
TEST_F(Scenes, ASecondLoadAskedDuringAFadeIsRefused) {
    Start(false);
    // The second request is tried with a fade and without one, since the unfaded way doesn't wait
    // for the veil and could otherwise slip in ahead.
    for (bool faded : {true, false}) {
        SCOPED_TRACE(faded);
        // Forgets the load made by Start and those of the previous pass.
        loads = 0;
        meta::CUtils::LoadScene(1, true);
        // Well inside the fade out of about 0.37 s, so the first change is under way but its load
        // hasn't happened.
        Seconds(0.1f);
        meta::CUtils::LoadScene(0, faded);
        Seconds(1.5f);
        EXPECT_EQ(loads, 1);
        // The first request wins: the scene is the one it named, not the one asked for later.
        EXPECT_EQ(engine->sceneIndex(), 1);
        // An unfaded load takes effect by the next step. It also brings the game back to scene 0,
        // where the next pass has to begin.
        meta::CUtils::LoadScene(0, false);
        engine->Step(kDt);
        ASSERT_EQ(engine->sceneIndex(), 0) << "a later change is taken";
    }
}
