// Reward videos: the hand-off of network events to the main thread, the demo network's
// flows through the reward buttons and the second-chance offer, and the second network.
#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/MainController.h"
#include "level/RewardedButton.h"
#include "level/VideoBack.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "meta/CurrencyController.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "meta/Music.h"
#include "meta/SceneDialogs.h"
#include "meta/Toast.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/UI.h"
#include "platform/UIButton.h"
#include "services/CAnalytics.h"
#include "services/RewardVideoController.h"
#include "services/RewardedButtons.h"
#include "services/SecondVideoController.h"
#include "support/Harness.h"

using level::RewardedButton;
using services::RewardVideoController;

namespace {

// A network driven by the test: it records what the adapter asks and lets the test raise
// events itself, from any thread.
struct FakeNetwork : platform::RewardNetwork {
    std::shared_ptr<platform::RewardNetworkListener> listener;
    bool loaded = false;
    int loads = 0, shows = 0;
    void SetListener(std::shared_ptr<platform::RewardNetworkListener> l) override { listener = std::move(l); }
    void Initialise(const std::string&, bool) override {}
    void Load(const std::string&, const platform::RewardRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }
    bool HasNetworkAccess() const override { return true; }
};

std::string CurrentDialog() {
    auto* d = meta::DialogController::instance;
    return d && d->IsDialogShowing() ? std::string(meta::DialogTypeName(d->current->dialogType)) : "none";
}

struct Rewards : ::testing::Test {
    platform::Engine engine{support::GameConfig()};
    level::MainController* driver = nullptr;

    Rewards() {
        support::StartGame(engine);
        meta::CPlayerPrefs::useRijndael(true);
        services::CAnalytics::sink.reset();
        level::MainController::overnomore = 0;
    }
    RewardVideoController& videos() { return *RewardVideoController::instance; }
    // The persistent services, and the play scene's level, offer and reward button.
    void Play(int level = 1) {
        meta::LevelController::SetCurrentLevel(level);
        engine.Instantiate("DonotDestroyOnLoad");
        engine.CreateObject("Dialogs").AddComponent<meta::SceneDialogs>().baseDialogs = {
            {}, {}, {}, {}, {}, {}, {}, {"VideoBackDialog"}};
        engine.Instantiate("GuidePanels");
        auto& button = engine.CreateObject("RewardButton");
        button.AddComponent<platform::UIButton>();
        button.AddComponent<RewardedButton>();
        driver = &engine.CreateObject("Level").AddComponent<level::MainController>();
        engine.Step(support::kDt);
        // This scene has no marble templates, so its chains would never hold a marble and
        // their empty board would win the level as soon as the waves are through.
        for (chain::SphereController* c : driver->Controllers()) engine.Destroy(&c->gameObject());
        engine.Step(support::kDt);
    }
    void Seconds(float s) { support::StepSeconds(engine, s); }
    void WaitUntilLoaded() {
        for (int i = 0; i < support::Frames(3) && !videos().IsLoaded(); ++i) engine.Step(support::kDt);
        ASSERT_TRUE(videos().IsLoaded());
    }
    void CloseVideo() {
        std::string why;
        ASSERT_TRUE(platform::PressButton(engine, "VideoClose", why)) << why;
        engine.Step(support::kDt);  // the close is reported from the worker: handed over on the next frame
    }
    void OfferSecondChance() {
        for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
        Seconds(0.7f);
        ASSERT_EQ(CurrentDialog(), "PromoteQuit");
        ASSERT_NE(level::VideoBack::instance, nullptr);
    }
};

}  // namespace

// Events raised on another thread change nothing until the next frame runs them, on the
// main thread, in order, with the log lines the adapter owes.
TEST_F(Rewards, NetworkEventsRunOnTheMainThreadOnTheNextFrame) {
    auto& holder = engine.CreateObject("Videos");
    auto& controller = holder.AddComponent<RewardVideoController>();
    auto fake = std::make_unique<FakeNetwork>();
    FakeNetwork* network = fake.get();
    controller.UseNetwork(std::move(fake));
    std::vector<std::thread::id> rewardThreads;
    controller.onRewarded.Subscribe([&] { rewardThreads.push_back(std::this_thread::get_id()); });
    engine.Step(support::kDt);
    EXPECT_EQ(network->loads, 1) << "a video is asked for on the first frame";

    std::thread worker([&] {
        network->listener->OnFailedToLoad("no fill");
        network->listener->OnLoaded();
        network->listener->OnOpening();
        network->listener->OnRewarded(6, "rubies");
        network->listener->OnClosed();
    });
    worker.join();
    EXPECT_EQ(controller.pendingEvents(), 5u);
    EXPECT_TRUE(rewardThreads.empty());
    EXPECT_FALSE(engine.log().Contains("HandleRewardBasedVideoLoaded"));

    engine.Step(support::kDt);
    ASSERT_EQ(rewardThreads.size(), 1u);
    EXPECT_EQ(rewardThreads[0], std::this_thread::get_id());
    EXPECT_EQ(controller.pendingEvents(), 0u);
    EXPECT_EQ(network->loads, 2) << "a closed video asks for the next";
    const char* expected[] = {"HandleRewardBasedVideoFailedToLoad event received with message: no fill",
                              "HandleRewardBasedVideoLoaded event received", "HandleRewardBasedVideoOpened event received",
                              "HandleRewardBasedVideoRewarded event received for 6 rubies",
                              "HandleRewardBasedVideoClosed event received"};
    size_t at = 0;
    for (const auto& line : engine.log().lines())
        if (at < std::size(expected) && line.text == expected[at]) ++at;
    EXPECT_EQ(at, std::size(expected)) << "every line, in order";

    // Without a loaded video a show only says so.
    controller.ShowRewardBasedVideo();
    EXPECT_EQ(network->shows, 0);
    EXPECT_TRUE(engine.log().Contains("Reward based video ad is not ready yet"));
}

// The map's button: a video watched to the end pays 6; one closed early pays nothing; both
// ask for the next video. The period between offers comes from the configuration.
TEST_F(Rewards, TheMapButtonPaysOnlyForAVideoWatchedToTheEnd) {
    engine.Instantiate("DonotDestroyOnLoad");
    auto& object = engine.CreateObject("MapReward");
    object.AddComponent<platform::UIButton>();
    auto& button = object.AddComponent<services::RewardedButtonmap>();
    meta::CurrencyController::SetBalance(10);
    WaitUntilLoaded();

    struct Case {
        float watch;  // seconds before the close button
        int balance;
    };
    for (Case c : {Case{2.0f, 10}, Case{5.2f, 16}}) {
        SCOPED_TRACE(c.watch);
        meta::CPlayerPrefs::DeleteKey("rewarded_video_time");  // no waiting period between the cases
        WaitUntilLoaded();
        button.OnClick();
        engine.Step(support::kDt);
        EXPECT_TRUE(videos().showing());
        EXPECT_TRUE(core::GameState::Held()) << "the video covers the game";
        EXPECT_FALSE(core::GameState::pauseGame) << "no dialog is up";
        Seconds(c.watch);
        CloseVideo();
        EXPECT_EQ(meta::CurrencyController::GetBalance(), c.balance);
        EXPECT_FALSE(videos().showing());
        EXPECT_FALSE(core::GameState::Held());
        EXPECT_TRUE(videos().loading()) << "the next video is on its way";
    }
    EXPECT_EQ(engine.log().Count("HandleRewardBasedVideoRewarded event received for 6 rubies"), 1u);

    // The configured period (30 s in the shipped document) holds the next offer back.
    WaitUntilLoaded();
    EXPECT_FALSE(button.IsAvailableToShow());
    meta::CPlayerPrefs::SetDouble("rewarded_video_time", meta::CUtils::GetCurrentTime() - 31);
    EXPECT_TRUE(button.IsAvailableToShow());
}

// In the play scene with no offer open, a reward pays rubies.
TEST_F(Rewards, APlaySceneRewardWithNoDialogOpenPaysRubies) {
    Play();
    meta::CurrencyController::SetBalance(0);
    WaitUntilLoaded();
    ASSERT_EQ(CurrentDialog(), "none");
    RewardedButton::instance->OnClick();
    Seconds(1.0f);
    engine.input().KeyDown(platform::Key::Escape);
    engine.Step(support::kDt);
    EXPECT_EQ(CurrentDialog(), "none") << "Back during the video does not pause the level under it";
    Seconds(4.2f);
    CloseVideo();
    EXPECT_EQ(meta::CurrencyController::GetBalance(), 6);
    EXPECT_FALSE(core::GameState::IsBackwarding());
    EXPECT_FALSE(core::GameState::pauseGame);
}

// The reward comes while the video still covers the board: the offer goes, but the level
// stands until the player is back on it, and only then does the push back start. The music
// is silent while the video plays.
TEST_F(Rewards, ASecondChanceVideoWatchedToTheEndPushesBackOnceThePlayerIsBack) {
    Play();
    meta::CurrencyController::SetBalance(0);
    WaitUntilLoaded();
    OfferSecondChance();
    auto* music = meta::Music::instance;
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->audioSource.get(), nullptr);
    level::VideoBack::instance->WatchVideo();
    EXPECT_EQ(RewardedButton::VideoClick(), 3);
    engine.Step(support::kDt);
    EXPECT_TRUE(music->audioSource->mute) << "the music is silent under the video";
    Seconds(5.2f);
    EXPECT_TRUE(videos().rewardEarned()) << "the reward came at the video's end";
    EXPECT_EQ(CurrentDialog(), "none") << "the offer went with the reward";
    EXPECT_FALSE(core::GameState::pauseGame);
    EXPECT_TRUE(core::GameState::Held()) << "the video still holds the level";
    Seconds(20);
    EXPECT_FALSE(core::GameState::IsBackwarding()) << "no push back out of sight, however long the player reads";
    CloseVideo();
    EXPECT_FALSE(music->audioSource->mute) << "the music comes back with the board";
    engine.Step(support::kDt);
    EXPECT_TRUE(core::GameState::IsBackwarding()) << "the push back starts with the player back on the board";
    EXPECT_EQ(meta::CurrencyController::GetBalance(), 0) << "a second chance, not rubies";
    EXPECT_EQ(RewardedButton::VideoClick(), 0);
    EXPECT_FALSE(core::GameState::Held()) << "the chains roll on after the video";
    Seconds(4.5f);
    EXPECT_TRUE(core::GameState::IsBackwarding()) << "all of its five seconds on the board";
    Seconds(1);
    EXPECT_FALSE(core::GameState::IsBackwarding());
    EXPECT_EQ(CurrentDialog(), "none");
    EXPECT_FALSE(driver->completed());
}

// Closed early, the video pays nothing and the offer is still there to answer. Once the
// offer is gone, the next video pays rubies, not a push back.
TEST_F(Rewards, ASecondChanceVideoClosedEarlyLeavesTheOfferAndEndsWithIt) {
    Play();
    meta::CurrencyController::SetBalance(0);
    WaitUntilLoaded();
    OfferSecondChance();
    level::VideoBack::instance->WatchVideo();
    Seconds(1.0f);
    CloseVideo();
    EXPECT_FALSE(core::GameState::IsBackwarding());
    EXPECT_EQ(CurrentDialog(), "PromoteQuit");
    EXPECT_TRUE(core::GameState::pauseGame) << "the chains still wait for the answer";
    EXPECT_EQ(RewardedButton::VideoClick(), 3);

    level::VideoBack::instance->DongOver();
    EXPECT_EQ(RewardedButton::VideoClick(), 0);
    Seconds(0.6f);
    ASSERT_TRUE(driver->completed());
    WaitUntilLoaded();
    RewardedButton::instance->OnClick();
    Seconds(5.2f);
    CloseVideo();
    EXPECT_EQ(meta::CurrencyController::GetBalance(), 6);
}

// A pending mark left by a run cut short is cleared when the next level starts.
TEST_F(Rewards, ALevelStartsWithNoSecondChancePending) {
    engine.settings().SetInt(RewardedButton::VIDEO_CLICK, 3);
    Play();
    EXPECT_EQ(RewardedButton::VideoClick(), 0);
}

// Any dialog opened over the offer comes back to it; only the level's end replaces it.
TEST_F(Rewards, DialogsOpenedOverTheOfferReturnToIt) {
    Play();
    OfferSecondChance();
    auto* dialogs = meta::DialogController::instance;
    for (auto type : {meta::DialogType::Pause, meta::DialogType::Shop}) {
        SCOPED_TRACE(meta::DialogTypeName(type));
        dialogs->ShowDialog(type, meta::DialogShow::REPLACE_CURRENT);
        Seconds(0.7f);
        ASSERT_NE(level::VideoBack::instance, nullptr);
        dialogs->CloseCurrentDialog();
        Seconds(0.6f);
        EXPECT_EQ(CurrentDialog(), "PromoteQuit");
    }
    driver->OnComplete();
    Seconds(0.6f);
    EXPECT_EQ(CurrentDialog(), "Complete");
}

// The second network: a finished video pays 6 with a message; a skipped one pays nothing.
TEST_F(Rewards, TheSecondNetworkPaysForFinishedVideosOnly) {
    engine.Instantiate("DonotDestroyOnLoad");
    auto* second = services::SecondVideoController::instance;
    ASSERT_NE(second, nullptr);
    meta::CurrencyController::SetBalance(0);
    struct Case {
        float watch;
        int balance;
        bool paid;
    };
    for (Case c : {Case{1.0f, 0, false}, Case{5.2f, 6, true}}) {
        SCOPED_TRACE(c.watch);
        for (int i = 0; i < support::Frames(3) && !second->IsLoaded(); ++i) engine.Step(support::kDt);
        ASSERT_TRUE(second->IsLoaded()) << "the placement fills again by itself";
        second->ShowAds();
        engine.Step(support::kDt);
        ASSERT_TRUE(second->showing());
        Seconds(c.watch);
        CloseVideo();
        EXPECT_EQ(meta::CurrencyController::GetBalance(), c.balance);
        nlohmann::json toast;
        meta::Toast::instance->DumpState(toast);
        EXPECT_EQ(toast.dump().find("You got 6 free rubies") != std::string::npos, c.paid) << toast.dump();
        EXPECT_EQ(engine.log().Count("Video was skipped."), 1u);
    }
    EXPECT_EQ(second->gameId, "demo-android-game");
}
