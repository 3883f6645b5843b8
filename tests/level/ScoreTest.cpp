/*
 * Checks how a score becomes bar width, lit stars and stored progress. The first test wires a bar
 * and a score by hand, so AddScore passes straight through ScoreNumber's progress reference to the
 * bar. The other two load the play scene, where the level decides the bar's full score, and a win
 * carries the bar's stars on to LevelController. The current level is set before the scene loads,
 * and frames are stepped before the driver and bar are read.
 */
#include <gtest/gtest.h>

#include "app/Runner.h"
#include "level/CProgress.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "meta/CPlayerPrefs.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/UIRectTransform.h"
#include "platform/UIText.h"
#include "support/Harness.h"

using level::CProgress;
using level::ScoreNumber;

namespace {
using support::kDt;
}

TEST(Score, TheBarFillsAndLightsItsStarsOnce) {
    platform::Engine engine({.echoLog = false});
    auto& barObject = engine.CreateObject("Bar");
    barObject.AddComponent<platform::RectTransform>().sizeDelta = {300, 20};
    auto& bar = barObject.AddComponent<CProgress>();
    bar.targetsPercent = {0.3f, 0.6f, 0.9f};
    for (int i = 0; i < 3; ++i) {
        auto& star = engine.CreateObject("Star" + std::to_string(i), &barObject);
        // The stars start inactive, so finding them active at the end shows that the bar switched
        // them on.
        star.SetActive(false);
        bar.stars.push_back(star.Self());
    }
    auto& scoreObject = engine.CreateObject("Score");
    auto& text = scoreObject.AddComponent<platform::UIText>();
    auto& score = scoreObject.AddComponent<ScoreNumber>();
    score.progress = bar.Self<CProgress>();
    engine.Step(kDt);
    bar.maxProgress = 2000;
    EXPECT_EQ(text.text, "0");

    struct Step {
        int add;
        int reached;
        float width;
    };
    // The steps add up to totals of 156, 1250, 1800, 6800 and 0. 156 / 2000 = 0.078 is below the
    // first target, 1250 / 2000 = 0.625 passes 0.3 and 0.6 at once, and 1800 / 2000 = 0.9 meets
    // the last exactly. 6800 is held at the full 300, and the drop to 0 empties the bar but keeps
    // its three targets reached.
    const Step steps[] = {{156, 0, 300 * 156 / 2000.0f}, {1094, 2, 300 * 1250 / 2000.0f}, {550, 3, 300 * 1800 / 2000.0f},
                          {5000, 3, 300}, {-6800, 3, 0}};  // full at most; stars stay lit
    for (const auto& s : steps) {
        score.AddScore(s.add);
        EXPECT_EQ(bar.GetReachedTarget(), s.reached) << score.Number();
        EXPECT_NEAR(barObject.GetComponent<platform::RectTransform>()->sizeDelta.x, s.width, 1e-3) << score.Number();
    }
    EXPECT_EQ(text.text, "0");
    for (const auto& star : bar.stars) EXPECT_TRUE(star.get()->activeSelf());
}

TEST(Score, AWonLevelStoresTheStarsOfTheBar) {
    platform::Engine engine(support::GameConfig());
    support::StartGame(engine);
    meta::CPlayerPrefs::useRijndael(true);
    meta::LevelController::SetCurrentLevel(1);
    engine.LoadSceneNow(2);
    engine.Step(kDt);
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(ScoreNumber::instance, nullptr);
    auto* bar = driver->progress.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maxProgress, static_cast<float>(driver->attacks.score)) << "the level's score target fills the bar";
    ASSERT_EQ(driver->attacks.stars.size(), 3u) << "level 1 sets its own star scores";
    // The amount is read from the level itself, so the test still holds when the level's star
    // scores are retuned.
    ScoreNumber::instance->AddScore(driver->attacks.stars[1]);  // the two-star score
    driver->isWin = true;
    driver->OnComplete();
    EXPECT_EQ(driver->numStars, 2);
    EXPECT_EQ(meta::LevelController::GetNumStar(1, 0), 2);
    // Winning level 1 also opens level 2.
    EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 2);
}

// A level that cannot start has no score to fill towards: its bar stands empty behind the
// dialog that says so, not at the full width the scene draws it with.
TEST(Score, ABarWithNoTargetStaysEmpty) {
    platform::Engine engine(support::GameConfig());
    support::StartGame(engine);
    meta::LevelController::SetCurrentLevel(999);  // no such level
    engine.LoadSceneNow(2);
    support::StepFrames(engine, 10);
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    auto* bar = driver->progress.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maxProgress, 0);
    // With a full score of 0, a plain score / maxProgress would be 0 / 0, and the resulting NaN
    // would fail this comparison.
    EXPECT_FLOAT_EQ(bar->GetComponent<platform::RectTransform>()->sizeDelta.x, 0);
    EXPECT_EQ(bar->GetReachedTarget(), 0);
}
