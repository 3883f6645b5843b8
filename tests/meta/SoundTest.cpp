// Effects and music through the shipped player template, checked on the audio log.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "meta/CPlayerPrefs.h"
#include "app/Runner.h"
#include "meta/Music.h"
#include "meta/Sound.h"
#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/Harness.h"
#include "support/ScriptedGame.h"
#include "level/MainController.h"
#include "meta/CurrencyController.h"
#include "meta/DialogController.h"

using namespace meta;
using platform::AudioEvent;

namespace {
using support::kDt;

// Every test gets its own engine with the SoundPlayer object in it, made after StartGame. The
// tests call sound and music directly and read the result from the engine's audio log, where a
// source is known by its object's name: effects under "Effects", music under "Tracks".
struct SoundTest : ::testing::Test {
    platform::Engine engine{support::GameConfig()};
    Sound* sound = nullptr;
    Music* music = nullptr;
    SoundTest() {
        support::StartGame(engine);
        platform::GameObject* player = engine.Instantiate("SoundPlayer");
        sound = player->GetComponent<Sound>();
        music = player->GetComponent<Music>();
        engine.Step(kDt);
    }
    void Seconds(float s) {
        support::StepSeconds(engine, s);
    }
    // Filters the log by kind and source, in the order logged. The pointers lead into the log
    // itself, so read them before it is cleared or grows; that is why the tests call this again
    // after each action rather than keep a result.
    std::vector<const AudioEvent*> Events(AudioEvent::Kind kind, const std::string& source) {
        std::vector<const AudioEvent*> out;
        for (const auto& e : engine.audio().log())
            if (e.kind == kind && e.source == source) out.push_back(&e);
        return out;
    }
};
}  // namespace

// Pools the effect clips, the button clips and tracks 1 to 4 into one list; entry 0 of musicClips
// is left out. The size check comes first, since an Others value without a clip would make the
// rest of the test incomplete.
TEST_F(SoundTest, EveryEffectAndTrackExistsAndIsDistinct) {
    ASSERT_EQ(sound->otherClips.size(), static_cast<size_t>(Sound::kOthersCount));
    std::vector<std::string> names = sound->otherClips;
    names.insert(names.end(), sound->buttonClips.begin(), sound->buttonClips.end());
    for (int t = 1; t <= 4; ++t) names.push_back(music->musicClips[static_cast<size_t>(t)]);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(engine.audio().HasClip(names[i])) << names[i];
        // Comparing only with earlier entries meets each pair once and never an entry with itself.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]) << "two entries share a clip";
    }
}

TEST_F(SoundTest, SwitchedOffEffectsPlayMutedAndSourcesDoNotPlay) {
    sound->Play(Sound::Others::Explosion, 0.5f);
    CPlayerPrefs::useRijndael(true);
    sound->SetEnabled(false);
    sound->Play(Sound::Others::Win, 0.7f);
    sound->PlayButton();
    // The log keeps the mute flag as it was at each play: the explosion stays unmuted although the
    // effects were switched off before the log is read.
    auto plays = Events(AudioEvent::Kind::Play, "Effects");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0]->clip, "explode");
    EXPECT_FLOAT_EQ(plays[0]->volume, 0.5f);
    EXPECT_FALSE(plays[0]->mute);
    EXPECT_EQ(plays[1]->clip, "win");
    EXPECT_TRUE(plays[1]->mute) << "still played, through the muted source";
    EXPECT_EQ(plays[2]->clip, "click");
    EXPECT_FALSE(Sound::IsEnabled());

    // A source outside the player is treated differently: while effects are off its play is
    // skipped and nothing is logged. playOnAwake is off so that a logged play can come only from
    // Sound::Play.
    platform::AudioSource& own = engine.CreateObject("Coin").AddComponent<platform::AudioSource>();
    own.playOnAwake = false;
    own.clip = "coin";
    sound->Play(own);
    EXPECT_TRUE(Events(AudioEvent::Kind::Play, "Coin").empty());
    sound->SetEnabled(true);
    sound->Play(own);
    EXPECT_EQ(Events(AudioEvent::Kind::Play, "Coin").size(), 1u);
}

TEST_F(SoundTest, MusicFadesOutInFiveStepsBeforeChanging) {
    music->Play(Music::Type::Home);
    Seconds(0.6f);
    auto plays = Events(AudioEvent::Kind::Play, "Tracks");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]->clip, "music_home");
    EXPECT_TRUE(plays[0]->loop);
    EXPECT_EQ(music->currentType, Music::Type::Home);

    music->Play(Music::Type::Home);  // already playing: nothing
    Seconds(0.6f);
    EXPECT_EQ(Events(AudioEvent::Kind::Play, "Tracks").size(), 1u);

    // Dropping the first track's events leaves only what the change to Main2 causes.
    engine.audio().ClearLog();
    music->Play(Music::Type::Main2);
    std::vector<float> heard;
    for (int i = 0; i < 40; ++i) {
        engine.Step(kDt);
        // Volume events are gathered frame by frame and the log is emptied after each frame, so no
        // event is counted twice.
        for (const auto* e : Events(AudioEvent::Kind::Volume, "Tracks")) heard.push_back(e->volume);
        engine.audio().ClearLog();
        if (!Events(AudioEvent::Kind::Play, "Tracks").empty()) break;
    }
    ASSERT_GE(heard.size(), 4u);
    // The fade goes down from 1 by a fifth each step: 0.8, 0.6, 0.4, 0.2. Only these four are
    // compared, so further volume events may follow them.
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(heard[i], expected[i], 1e-4) << i;
    Seconds(0.1f);
    EXPECT_EQ(music->currentType, Music::Type::Main2);
    EXPECT_TRUE(music->audioSource.get()->isPlaying());
    // The new track must be back at full volume; otherwise it would run on at the level where the
    // fade ended.
    EXPECT_FLOAT_EQ(music->audioSource.get()->volume, 1.0f);
}

TEST_F(SoundTest, MusicSwitchStopsAtOnceAndRestartsTheTrack) {
    music->Play(Music::Type::Main1);
    Seconds(0.6f);
    engine.audio().ClearLog();
    music->SetEnabled(false, true);
    // No frame is stepped between the switch and this check, so the stop has to come from the call
    // itself and not from a fade.
    EXPECT_EQ(Events(AudioEvent::Kind::Stop, "Tracks").size(), 1u);
    music->Play(Music::Type::Main3);  // while off the type stays
    Seconds(0.6f);
    EXPECT_EQ(music->currentType, Music::Type::Main1);
    EXPECT_TRUE(Events(AudioEvent::Kind::Play, "Tracks").empty());

    // Switching on restarts the remembered track. Since Main3 was ignored while off, that is
    // Main1, heard as "music_play". It starts later than 0.45 s and no later than 0.6 s after the
    // switch.
    music->SetEnabled(true, true);
    Seconds(0.45f);
    EXPECT_TRUE(Events(AudioEvent::Kind::Play, "Tracks").empty()) << "waits for the fade steps";
    Seconds(0.15f);
    auto plays = Events(AudioEvent::Kind::Play, "Tracks");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]->clip, "music_play");
}

namespace {
// The second-chance offer on level 1, opened the way the level opens it: five marbles in.
void OpenTheOffer(support::ScriptedGame& game) {
    // The level has to be open and running before MainController::instance is used. The last
    // second lets the dialog open, so its buttons can be tapped on return.
    game.Open(2, 1);
    game.Run(2);
    for (int i = 0; i < 5; ++i) level::MainController::instance->IncreaseFallingHole();
    game.Run(1);
}
int Count(const std::vector<std::string>& played, const std::string& clip) {
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
}
}  // namespace

TEST(GameSounds, EveryButtonClicks) {
    struct Case {
        const char* name;
        int scene;
        const char* button;
    };
    const Case cases[] = {
        {"a level on the map", 1, "Level1"},
        {"the offer's rubies", 2, "VideoBackDialog/Panel/Rubies"},
        {"the offer's give up", 2, "VideoBackDialog/Panel/Yes"},
        {"the offer's video", 2, "VideoBackDialog/Panel/Watch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case keeps a dialog or scene change from one tap out of the next
        // case.
        support::ScriptedGame game;
        meta::CurrencyController::SetBalance(10);
        if (c.scene == 2) {
            OpenTheOffer(game);
        } else {
            game.Open(c.scene);
            game.Run(1);
        }
        // Getting to the button may already have made sounds, so only the difference counts. It
        // must be exactly 1: a silent button and one that clicks twice both fail.
        const int before = Count(game.Played(), "click");
        game.TapOn(c.button);
        game.Run(0.2f);
        EXPECT_EQ(Count(game.Played(), "click") - before, 1);
    }
}

TEST(GameSounds, AFallAndTheOfferHaveTheirOwnSounds) {
    support::ScriptedGame game;
    game.Open(2, 1);
    game.Run(2);
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    driver->IncreaseFallingHole();
    // Checked without running a frame: the fall sounds within the call. The offer's sound is
    // checked only after half a second, once the fifth fall has opened it.
    EXPECT_EQ(Count(game.Played(), "fall"), 1);
    for (int i = 0; i < 4; ++i) driver->IncreaseFallingHole();
    game.Run(0.5f);
    EXPECT_EQ(Count(game.Played(), "fall"), 5);
    EXPECT_EQ(Count(game.Played(), "almost_lost"), 1) << "the offer sounds as it opens";
}

TEST(GameSounds, MusicOffInThePauseIsSilenceAtOnce) {
    support::ScriptedGame game;
    game.Open(2, 1);
    game.Script("2 key escape\n");
    game.Run(3);
    auto& log = game.engine.audio().log();
    // The lambda holds a reference to the log, so each call sees the events added since the last
    // one. Volume events are skipped because they do not say whether the source runs; with no play
    // or stop at all the answer is false.
    auto musicPlaying = [&] {
        // The last play or stop of the music's source decides.
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->source == "Tracks" && it->kind != platform::AudioEvent::Kind::Volume)
                return it->kind == platform::AudioEvent::Kind::Play;
        return false;
    };
    // Music has to be heard first, or the silence checked below would prove nothing.
    ASSERT_TRUE(musicPlaying());
    game.TapOn("PauseDialog/Panel/Music");
    game.Run(0.1f);
    EXPECT_FALSE(musicPlaying()) << "stopped while the pause is still open";
    EXPECT_TRUE(meta::DialogController::instance->IsDialogShowing(meta::DialogType::Pause));
}
