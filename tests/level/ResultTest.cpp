// A level's own star targets on the bar, and the level-end dialog built from them: the
// stars against the targets, the best score, "Next" after a win, and after a loss what
// ended it and a booster to try.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/CProgress.h"
#include "level/FooterBooster.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CompleteDialog.h"
#include "meta/LevelController.h"
#include "meta/Utils.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "platform/UIRectTransform.h"
#include "platform/UIText.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using level::MainController;
using Cause = level::MainController::EndCause;

namespace {
using support::kDt;

// Level 1 with targets of its own over the shipped content.
constexpr const char* kLevel = R"({"format": 1, "speed": 0.3, "attacks": [{"ballFrom": 20, "ballTo": 20}],
  "cannonPosition": [0, -4.8, 0], "paths": "Path_Serpentine", "score": 4000, "stars": [400, 2000, 3600]})";

// Each test gets its own engine over a temporary content directory whose Level_1 takes the place
// of the shipped one. The directory is declared before the engine, so it is destroyed after it and
// the override files outlast everything that may read them.
struct Result : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<platform::Engine> engine;
    MainController* driver = nullptr;

    // The level file is written before the engine starts on the directory, so content already
    // holds it when a scene loads. The static overnomore is put back to 0 because it would
    // otherwise carry a value over from an earlier test in the same process.
    Result() {
        dir.Write("levels/Level_1.json", kLevel);
        auto config = support::GameConfig();
        config.overrideContentDir = dir.path();
        engine = support::StartGameEngine(config);
        meta::CPlayerPrefs::useRijndael(true);
        MainController::overnomore = 0;
    }
    // Loads the play scene afresh and points driver at the new instance, so pointers taken from an
    // earlier Play must not be used afterwards. Stored scores and stars survive the reload, which
    // the second-win check relies on. A failed ASSERT here returns from Play only, not from the
    // calling test.
    void Play(int level = 1) {
        meta::LevelController::SetCurrentLevel(level);
        engine->LoadSceneNow(2);
        engine->Step(kDt);
        driver = MainController::instance;
        ASSERT_NE(driver, nullptr);
    }
    meta::CompleteDialog* Dialog() { return engine->FindObjectOfType<meta::CompleteDialog>(); }
    // Folds a null reference, an inactive text and a text under an inactive parent into the one
    // value "(hidden)", so an expectation can state either the words shown or that nothing shows.
    std::string Text(const platform::Ref<platform::UIText>& t) {
        return t.get() && t->gameObject().activeInHierarchy() ? t->text : "(hidden)";
    }
};
}  // namespace

TEST_F(Result, TheLevelsTargetsMoveTheMarksAndCountTheStars) {
    Play();
    auto* bar = driver->progress.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->targetsPercent.size(), 3u);
    // Each mark is the star's score over the level's score: 400 / 4000 = 0.1, 2000 / 4000 = 0.5,
    // 3600 / 4000 = 0.9.
    EXPECT_FLOAT_EQ(bar->targetsPercent[0], 0.1f);
    EXPECT_FLOAT_EQ(bar->targetsPercent[1], 0.5f);
    EXPECT_FLOAT_EQ(bar->targetsPercent[2], 0.9f);
    // The bar is 300 wide from -150 in its box, so the marks stand at 10, 50 and 90 % of it.
    const float want[] = {-120, 0, 120};
    ASSERT_EQ(bar->marks.size(), 3u);
    // Worked from the left end: -150 + 300 * 0.1 = -120, -150 + 300 * 0.5 = 0 and -150 + 300 * 0.9
    // = 120.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(bar->marks[i]->anchoredPosition.x, want[i], 1e-3) << i;

    auto* score = level::ScoreNumber::instance;
    // One point short of the second target, so only the 400 star counts; the single point added
    // next brings the total to exactly 2000.
    score->AddScore(1999);
    EXPECT_EQ(bar->GetReachedTarget(), 1);
    score->AddScore(1);
    EXPECT_EQ(bar->GetReachedTarget(), 2) << "a score equal to the target reaches it";
    // isWin has to be set before OnComplete, since the result is built and stored from it.
    driver->isWin = true;
    driver->OnComplete();
    engine->Step(kDt);
    auto* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->numStars, 2);
    EXPECT_EQ(d->result.targets, (std::vector<int>{400, 2000, 3600}));
    ASSERT_EQ(d->targetTexts.size(), 3u);
    EXPECT_EQ(Text(d->targetTexts[0]), "400");
    EXPECT_EQ(Text(d->targetTexts[2]), "3600");
    // With 2000 scored, the 2000 target takes the reached colour and the 3600 one the missed
    // colour.
    EXPECT_EQ(d->targetTexts[1]->color, d->reachedColor);
    EXPECT_EQ(d->targetTexts[2]->color, d->missedColor);
    EXPECT_EQ(Text(d->bestText), "New best score!");
    EXPECT_EQ(meta::LevelController::GetBestScore(1), 2000);
    // The reason and the booster hint belong to a loss, so a win must leave all three texts
    // hidden.
    EXPECT_EQ(Text(d->reasonText), "(hidden)");
    EXPECT_EQ(Text(d->suggestionText), "(hidden)");
    EXPECT_EQ(Text(d->suggestionDetailText), "(hidden)");
    EXPECT_TRUE(d->nextButton->activeInHierarchy());

    // A lower score wins again: the best stands, and the dialog says what it is.
    Play();
    // 900 passes 400 but not 2000, so this run earns one star against the two already stored.
    level::ScoreNumber::instance->AddScore(900);
    driver->isWin = true;
    driver->OnComplete();
    engine->Step(kDt);
    EXPECT_EQ(Text(Dialog()->bestText), "Best 2000");
    EXPECT_EQ(meta::LevelController::GetBestScore(1), 2000);
    EXPECT_EQ(meta::LevelController::GetNumStar(1, 0), 2) << "the better stars stay too";
}

TEST_F(Result, NextStartsTheLevelAfterAWin) {
    Play();
    std::string why;
    driver->isWin = true;
    driver->OnComplete();
    support::StepSeconds(*engine, 1.5f);
    ASSERT_TRUE(platform::PressButton(*engine, "Next", why)) << why;
    support::StepSeconds(*engine, 2);
    EXPECT_EQ(meta::LevelController::GetCurrentLevel(), 2);
    // The press reloads the play scene, so the instance is read again here; driver still refers to
    // the scene that Play loaded.
    ASSERT_NE(MainController::instance, nullptr);
    EXPECT_EQ(MainController::instance->level, 2) << "the play scene started over on the next level";
}

// The cause decides which boosters are worth naming and the owned counts decide which of them is
// named. For the hole, Backward comes first and Hammer steps in when no Backward is left. For the
// time bomb, two owned Backward are passed over for the one Bomb, and for the countdown even five
// Backward give no hint.
TEST_F(Result, ALossSaysWhatEndedItAndNamesABoosterOwned) {
    using level::BoosterId;
    struct Case {
        Cause cause;
        int backwardOwned;
        int allOthersOwned;
        std::string reason, suggestion, detail;
    };
    const Case cases[] = {
        {Cause::Hole, 2, 2, "The marbles reached the hole.",
         "Try the Backward booster", "It rolls the chains back. You have 2."},
        {Cause::Hole, 0, 3, "The marbles reached the hole.",
         "Try the Hammer booster", "It smashes marbles. You have 3."},
        {Cause::TimeBomb, 2, 1, "The time bomb went off.",
         "Try the Bomb booster", "It clears a time bomb. You have 1."},
        {Cause::Countdown, 5, 0, "Time ran out.", "(hidden)", "(hidden)"},  // owns none that helps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason + " " + std::to_string(c.backwardOwned));
        // This loop sets Backward too, so its own count must be written after it. In the second
        // case every id gets 3 and then Backward drops to 0.
        for (int id = 0; id <= level::kLastBoosterId; ++id) Velmora::Utils::SetBoosterNumber(id, c.allOthersOwned);
        Velmora::Utils::SetBoosterNumber(BoosterId::BackwardRoll, c.backwardOwned);
        Play();
        // 2500 is above both the 400 and the 2000 target. The missed colour and the best score of
        // 0 checked below therefore come from the loss, not from a low score.
        level::ScoreNumber::instance->AddScore(2500);
        driver->Lose(c.cause);
        engine->Step(kDt);
        auto* d = Dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->isWin);
        EXPECT_EQ(Text(d->reasonText), c.reason);
        EXPECT_EQ(Text(d->suggestionText), c.suggestion);
        EXPECT_EQ(Text(d->suggestionDetailText), c.detail);
        EXPECT_FALSE(d->nextButton->activeInHierarchy());
        EXPECT_EQ(d->targetTexts[0]->color, d->missedColor) << "a lost level wins no star";
        EXPECT_EQ(meta::LevelController::GetBestScore(1), 0) << "only a win sets the best";
    }
}

// The eighth marble in the hole, after the offer, is a loss by the hole; a level already
// won whose result waits for its bonus stays won whatever else ends it.
TEST_F(Result, TheHoleIsTheCauseOfTheEighthFallAndAWonLevelStaysWon) {
    Play();
    // Five falls, a pause, then three more make the eight that end the level.
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
    support::StepSeconds(*engine, 2.1f);
    for (int i = 0; i < 3; ++i) driver->IncreaseFallingHole();
    ASSERT_TRUE(driver->completed());
    EXPECT_EQ(driver->endCause, Cause::Hole);
    engine->Step(kDt);
    EXPECT_EQ(Text(Dialog()->reasonText), "The marbles reached the hole.");

    Play();
    // Setting isWin without calling OnComplete leaves the level won but not yet completed, the
    // state in which a late Lose must change neither the win nor the cause.
    driver->isWin = true;
    driver->Lose(Cause::TimeBomb);
    EXPECT_TRUE(driver->isWin);
    EXPECT_EQ(driver->endCause, Cause::None);
}
