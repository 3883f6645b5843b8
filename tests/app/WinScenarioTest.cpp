// A short level played to a win with the pointer: three pairs in a row along the top of
// the board (tests/data/win), a player who aims each marble at the pair of its colour,
// swaps when only the next marble fits and fires a useless marble off the board. The
// level ends won, the result dialog shows and the stars are stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/Runner.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "shooting/BallShooter.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {
using support::kDt;
using chain::Sphere;
using platform::Vector3;

struct WinPlayer {
    testsupport::TempDir dir;
    platform::Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR,
                             .overrideContentDir = MARBLECHAIN_TEST_DATA "/win",
                             .dataDir = dir.path() / "data",
                             .seed = 7,
                             .echoLog = false}};
    int shots = 0, swaps = 0, throwaways = 0;

    WinPlayer() {
        support::StartGame(engine);
        app::ConfigureGame(engine);
        level::MainController::overnomore = 0;
        meta::LevelController::SetCurrentLevel(1);
        engine.LoadSceneNow(2);
    }

    void Touch(Vector3 world) { engine.input().PointerDown(engine.render().WorldToScreen(world)); }
    void Release() { engine.input().PointerUp(); }
    void Step(int frames = 1) {
        support::StepFrames(engine, frames);
    }

    // Where the middle of a pair of `type` will be when a shot from `from` gets there: the
    // chain rolls on while the shot flies.
    std::optional<Vector3> PairOf(Sphere::Type type, Vector3 from) const {
        auto* chain = chain::SphereController::instance;
        if (!chain) return std::nullopt;
        for (size_t i = 0; i + 1 < chain->spheres.size(); ++i) {
            Sphere* a = chain->spheres[i].get();
            Sphere* b = chain->spheres[i + 1].get();
            bool pair = a && b && a->type == type && b->type == type && b->leader() == a &&
                        a->status == Sphere::Status::Moving && b->status == Sphere::Status::Moving;
            if (pair) {
                Vector3 mid = (a->transform().position() + b->transform().position()) * 0.5f;
                Vector3 along = (a->transform().position() - b->transform().position()).Normalized();
                float flight = Vector3::Distance(from, mid) / Sphere::FLYING_SPEED;
                return mid + along * (a->GetHead()->speed * flight);
            }
        }
        return std::nullopt;
    }

    // One decision when the launcher is ready; true when something was done.
    bool Play(shooting::BallShooter& shooter) {
        Sphere* current = shooter.SlotSphere(0);
        Sphere* next = shooter.SlotSphere(1);
        if (!current || shooter.isReplacing || shooter.isExchanging || !core::GameState::IsNormal()) return false;
        if (auto target = PairOf(current->type, shooter.transform().position())) {
            Touch(*target);
            ++shots;
        } else if (next && PairOf(next->type, shooter.transform().position())) {
            Touch(shooter.transform().position());  // on the launcher: swap
            ++swaps;
        } else if (!chain::SphereController::instance->spheres.empty()) {
            Touch(shooter.transform().position() + Vector3{0.3f, -1.2f, 0});  // away, off the board
            ++throwaways;
        } else {
            return false;
        }
        Step();
        Release();
        Step();
        return true;
    }
};

TEST(WinScenario, AShortLevelIsWonByAimedShotsAndItsStarsAreStored) {
    WinPlayer p;
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    // Wait for the tracer and the wave.
    p.Step(60 * 5);
    auto* chain = chain::SphereController::instance;
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->spheres.size(), 7u) << "three pairs and their pusher";
    auto* shooter = shooting::BallShooter::instance;
    ASSERT_NE(shooter, nullptr);

    const char* shots = std::getenv("MARBLECHAIN_SHOTS");
    bool looked = false;
    for (int frame = 0; frame < 60 * 40 && !driver->completed(); ++frame) {
        if (!p.Play(*shooter)) p.Step();
        // A moment after the first explosion: the effect and its points.
        if (shots && !looked && level::ScoreNumber::instance->Number() > 0) {
            p.Step(8);
            std::string why;
            EXPECT_TRUE(p.engine.render().SaveScreenshot(std::string(shots) + "/explosion.png", why)) << why;
            looked = true;
        }
    }
    ASSERT_TRUE(driver->completed()) << "shots " << p.shots << ", swaps " << p.swaps << ", thrown " << p.throwaways;
    EXPECT_TRUE(driver->isWin);
    EXPECT_EQ(p.shots, 3) << "one shot per pair";
    EXPECT_EQ(driver->numBallFallHoles, 0);
    // Three runs of three, the pusher cleared at the front, and the final bonus along the path.
    auto* score = level::ScoreNumber::instance;
    ASSERT_NE(score, nullptr);
    EXPECT_GE(score->Number(), 3 * 156 + 10000);
    p.Step(60 * 3);
    EXPECT_EQ(meta::LevelController::GetNumStar(1, 0), 3);
    EXPECT_GE(meta::LevelController::GetUnlockLevel(), 2);
    ASSERT_NE(meta::DialogController::instance, nullptr);
    EXPECT_TRUE(meta::DialogController::instance->IsDialogShowing()) << "the result dialog";
    if (shots) {
        std::string why;
        EXPECT_TRUE(p.engine.render().SaveScreenshot(std::string(shots) + "/win.png", why)) << why;
    }
}

}  // namespace
