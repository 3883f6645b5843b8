// A player's first minutes: home, map, level 1, marbles fall until the second chance,
// give up, the loss, back to the map. Each scene is also drawn and must not be blank.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "app/Runner.h"
#include "level/MainController.h"
#include "level/VideoBack.h"
#include "meta/CPlayerPrefs.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {
using support::kDt;

// The folder is declared before the engine because members are built in this order and destroyed
// in reverse: the engine takes its data path from dir, and it is gone before dir is.
struct Player {
    testsupport::TempDir dir;
    platform::Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir.path() / "data", .seed = 4,
                             .echoLog = false}};
    Player() {
        support::StartGame(engine);
        app::ConfigureGame(engine);
        level::MainController::overnomore = 0;
        engine.LoadSceneNow(0);
        Wait(1);
    }
    void Wait(float seconds) {
        support::StepSeconds(engine, seconds);
    }
    template <class F>
    bool WaitFor(F done, float seconds) {
        // The condition is asked before each step and once more after the last, so one that
        // already holds costs no frame and one that comes true on the final frame still counts.
        for (int i = 0; i < support::Frames(seconds) && !done(); ++i) engine.Step(kDt);
        return done();
    }
    void Press(const std::string& name) {
        std::string why;
        // A failed ASSERT in a helper returns from the helper alone: the failure is recorded, but
        // the scenario carries on with its next line. The same goes for the one in Look.
        ASSERT_TRUE(platform::PressButton(engine, name, why)) << why;
    }
    // Draws the scene; keeps the picture when MARBLECHAIN_SHOTS names a folder.
    void Look(const std::string& name) {
        std::vector<uint8_t> rgba;
        std::string why;
        ASSERT_TRUE(engine.render().RenderOffscreen(rgba, why)) << why;
        std::set<uint32_t> colours;
        // One pixel in 101 is sampled, at four bytes a pixel, so a picture of 101,000 pixels gives
        // 1,000 samples. Alpha is left out of the packed colour. An empty buffer runs no round and
        // leaves zero colours, which fails the check below.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 101)
            colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
        EXPECT_GT(colours.size(), 40u) << name << " looks blank";
        if (const char* shots = std::getenv("MARBLECHAIN_SHOTS")) {
            EXPECT_TRUE(engine.render().SaveScreenshot(std::string(shots) + "/" + name + ".png", why)) << why;
        }
    }
};
}  // namespace

TEST(Scenario, HomeMapLevelSecondChanceGiveUpAndBack) {
    Player p;
    ASSERT_EQ(p.engine.sceneName(), "home");
    p.Look("1-home");

    p.Press("PlayButton");
    ASSERT_TRUE(p.WaitFor([&] { return p.engine.sceneName() == "map"; }, 3));
    p.Wait(1);
    p.Look("2-map");

    p.Press("Level1");
    ASSERT_TRUE(p.WaitFor([&] { return p.engine.sceneName() == "play"; }, 3));
    p.Wait(12);
    // A raw pointer into the play scene, so its reads all come before Map is pressed and the scene
    // is left.
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->level, 1);
    p.Look("3-play");

    // Nobody shoots: the fifth marble in the hole brings the second chance.
    ASSERT_TRUE(p.WaitFor([&] { return level::VideoBack::instance && level::VideoBack::instance->IsShowing(); }, 300));
    EXPECT_EQ(driver->numBallFallHoles, 5);
    p.Wait(1);
    p.Look("4-second-chance");

    p.Press("Yes");  // give up
    p.Wait(1);
    EXPECT_TRUE(driver->completed());
    EXPECT_FALSE(driver->isWin);
    ASSERT_TRUE(meta::DialogController::instance->IsDialogShowing(meta::DialogType::Complete));
    p.Look("5-lost");

    p.Press("Map");
    ASSERT_TRUE(p.WaitFor([&] { return p.engine.sceneName() == "map"; }, 3));
    EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 1) << "a lost level opens nothing";
    EXPECT_EQ(meta::LevelController::GetNumStar(1, 0), 0);
}
