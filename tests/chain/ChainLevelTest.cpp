// A whole level played headless with nobody shooting: every ball rolls into the hole,
// and at every frame each spawned ball is either on the board or counted as fallen.
#include <gtest/gtest.h>

#include <set>

#include "chain/ChainFixture.h"
#include "level/VideoBack.h"
#include "meta/LevelController.h"
#include "support/TempDir.h"

using chain::Sphere;
using chain::SphereController;
using chaintest::kDt;

TEST(ChainLevel, EveryBallOfAnUnplayedLevelEndsInTheHole) {
    testsupport::TempDir dir;
    // Quick but not so quick that the balls after the fifth fall before the offer holds
    // the chains; two paths, a random and a listed wave each.
    dir.Write("levels/Level_1.json", R"({"format": 1, "speed": 1, "numPaths": 2,
      "attacks": [{"ballFrom": 8, "ballTo": 10, "numHidden": 2, "numBlack": 1},
                  {"listBalls": "1 2 3i1 h  n 4", "delay": 1}],
      "cannonPosition": [0, -4.8, 0], "quad": "Board_Blue", "paths": "Path_TwinMeander"})");
    chaintest::ResetChainStatics();
    platform::Engine engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = dir.path(), .seed = 9,
                             .echoLog = false});
    support::StartGame(engine);
    meta::LevelController::SetCurrentLevel(1);
    level::MainController::overnomore = 0;
    engine.LoadSceneNow(2);

    std::set<uint64_t> spawned;  // chain balls that count when they fall
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    int frames = 0;
    bool allCleared = false;
    int offerOpenFrames = 0;
    for (; frames < 60 * 240 && !allCleared; ++frames) {
        engine.Step(kDt);
        // The second chance at the fifth ball holds the chains; the player closes it after
        // a while and plays on.
        if (auto* offer = level::VideoBack::instance; offer && offer->IsShowing() && ++offerOpenFrames > 150)
            offer->CloseDialog();
        int onBoard = 0;
        for (auto* o : engine.FindGameObjectsWithTag("Sphere")) {
            auto* s = o->GetComponent<Sphere>();
            if (!s || s->type == Sphere::Type::Pusher || !s->controller) continue;
            spawned.insert(o->id());
            ++onBoard;
        }
        ASSERT_EQ(static_cast<int>(spawned.size()), driver->numBallFallHoles + onBoard) << "frame " << frames;
        allCleared = driver->numCompletePaths == 2;
    }
    ASSERT_TRUE(allCleared) << "the paths did not empty in four minutes";
    EXPECT_GT(offerOpenFrames, 150) << "the second chance was offered";
    // Past the offer, the eighth ball lost the level.
    EXPECT_TRUE(driver->completed());
    EXPECT_FALSE(driver->isWin);
    EXPECT_EQ(driver->numCompletePaths, 2);
    // Two random waves of 8..10 balls and two listed waves of 7.
    EXPECT_GE(spawned.size(), 2u * 8 + 2 * 7);
    EXPECT_LE(spawned.size(), 2u * 10 + 2 * 7);
    EXPECT_EQ(driver->numBallFallHoles, static_cast<int>(spawned.size()));
    // Only the launcher's two waiting marbles and their shadows are left.
    size_t waiting = 0, shadows = 0;
    for (auto* o : engine.AllObjects()) {
        if (auto* s = o->GetComponent<Sphere>(); s && s->status == Sphere::Status::Preparing) ++waiting;
        if (o->name() == "BallShadow") ++shadows;
    }
    EXPECT_EQ(waiting, 2u);
    EXPECT_EQ(engine.FindGameObjectsWithTag("Sphere").size(), waiting) << "pushers and runners are gone too";
    EXPECT_EQ(shadows, waiting) << "shadows go with their balls";
    EXPECT_EQ(engine.Find("IceCover"), nullptr);
    EXPECT_TRUE(SphereController::currentTypes.empty()) << "the census is empty with the board";
    EXPECT_EQ(core::GameState::states, (std::vector<core::GameState::State>{core::GameState::State::Normal}));
    chaintest::ResetChainStatics();
}
