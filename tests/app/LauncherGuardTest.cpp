// Boosters, items and shots mixed at random on a slow level, many seeds: however they
// overlap, no shot in the air loses its Flying entry, no head keeps a push once its joins
// are over, the chain keeps its path order, and once the board is quiet the launcher must
// be able to fire again soon.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "chain/ChainOrder.h"
#include "bosses/Cannon.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/FooterBooster.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "level/UltiMate.h"
#include "meta/CUtils.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "shooting/BallShooter.h"
#include "support/Harness.h"
#include "shooting/UIEvent.h"
#include "support/TempDir.h"

namespace {
using support::kDt;
using chain::Sphere;
using platform::Vector3;

struct Round {
    testsupport::TempDir dir;
    platform::Engine engine;
    std::mt19937 pick;
    std::string log;

    explicit Round(unsigned seed)
        : engine({.contentDir = MARBLECHAIN_CONTENT_DIR,
                  .overrideContentDir = MARBLECHAIN_TEST_DATA "/guard",
                  .dataDir = dir.path() / "data",
                  .seed = seed,
                  .echoLog = false}),
          pick(seed) {
        support::StartGame(engine);
        app::ConfigureGame(engine);
        level::MainController::overnomore = 0;
        meta::LevelController::SetCurrentLevel(1);
        engine.LoadSceneNow(2);
    }

    std::string lostFlight;  // the first moment a shot in the air had lost its Flying entry
    std::string runaway;     // the first moment a head ran on faster than nothing allows
    std::string chainFault;  // the first moment a chain fell out of path order

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
            if (lostFlight.empty() && OpenFlights() > FlyingEntries())
                lostFlight = "after " + log + "with " + std::to_string(OpenFlights()) + " shots in the air; states " + States();
            if (runaway.empty()) runaway = Runaway();
            if (auto* chain = chain::SphereController::instance; chain && chainFault.empty())
                if (std::string f = chaintest::ChainOrderFault(*chain); !f.empty()) chainFault = "after " + log + ": " + f;
        }
    }
    // With no join under way, a head heading for the hole runs at most at its roll-in speed,
    // or that plus the catch-up of a pusher replacement: a push nobody took off shows here.
    std::string Runaway() {
        auto* driver = level::MainController::instance;
        if (!driver) return {};
        for (auto& ref : driver->sphereControllers) {
            auto* c = ref.get();
            if (!c) continue;
            bool joining = false;
            for (auto& b : c->spheres)
                if (Sphere* s = b.get(); s && s->status == Sphere::Status::Joining) joining = true;
            if (joining) continue;
            for (auto& b : c->spheres) {
                Sphere* s = b.get();
                if (!s || s->status != Sphere::Status::Moving || !s->isHeader() || s->direction() != 1) continue;
                bool catchingUp = s->replacingPusher || s->pendingEndReplacingPusher;
                float most = std::max(c->defaultSpeed, 4.0f) + (catchingUp ? 3.4f : 0.0f) + 1e-3f;
                if (s->speed > most || s->pushing)
                    return "after " + log + "a head runs at " + std::to_string(s->speed) + (s->pushing ? ", pushed," : "") +
                           " with no join under way; states " + States();
            }
        }
        return {};
    }
    // Shots in the air whose flight is still their own to close.
    int OpenFlights() {
        int n = 0;
        for (Sphere* s : Marbles(Sphere::Status::Flying)) n += s->flyingEntryOpen ? 1 : 0;
        return n;
    }
    static int FlyingEntries() {
        return static_cast<int>(
            std::count(core::GameState::states.begin(), core::GameState::states.end(), core::GameState::State::Flying));
    }
    int Upto(int n) { return std::uniform_int_distribution<int>(0, n - 1)(pick); }

    std::vector<Sphere*> Marbles(Sphere::Status status) {
        std::vector<Sphere*> out;
        for (auto* o : engine.AllObjects())
            if (auto* s = o->GetComponent<Sphere>(); s && s->status == status) out.push_back(s);
        return out;
    }
    std::string States() const {
        std::string s;
        for (auto st : core::GameState::states) s += std::string(core::ToString(st)) + " ";
        auto* shooter = shooting::BallShooter::instance;
        if (shooter) s += "canShoot " + std::to_string(shooter->canShoot) + " ";
        s += "ui " + std::to_string(meta::CUtils::IsPointerOverUIObject()) + " dialog " + std::to_string(meta::DialogController::AnyDialogShowing()) + (meta::DialogController::AnyDialogShowing() && meta::DialogController::instance->current.get() ? " " + meta::DialogController::instance->current.get()->gameObject().name() : std::string());
        s += " status " + std::to_string(static_cast<int>(level::MainController::instance->status));
        return s;
    }

    // Holds a touch at `at` until a marble leaves the launcher or a second has passed.
    bool FireAt(Vector3 at) {
        size_t before = Marbles(Sphere::Status::Flying).size();
        engine.input().PointerDown(engine.render().WorldToScreen(at));
        bool fired = false;
        for (int i = 0; i < 60 && !fired; ++i) {
            Step();
            fired = Marbles(Sphere::Status::Flying).size() > before;
        }
        engine.input().PointerUp();
        Step();
        return fired;
    }

    void Act() {
        auto* chain = chain::SphereController::instance;
        switch (Upto(4)) {
            case 0: {  // a shot at some chain marble
                if (!chain || chain->spheres.empty()) break;
                Sphere* target = chain->spheres[Upto(static_cast<int>(chain->spheres.size()))].get();
                if (!target) break;
                log += "shot ";
                FireAt(target->transform().position());
                break;
            }
            case 1: {  // a booster, when it would be taken
                int id = Upto(6);
                if (level::FooterBooster::Refusal(id)) break;
                log += "booster" + std::to_string(id) + " ";
                level::FooterBooster::Run(id);
                break;
            }
            case 2: {  // an item between the launcher and the chain, and a shot at it
                auto* mono = core::MonoUtils::instance;
                if (!mono || mono->items.empty()) break;
                const auto& item = mono->items[Upto(static_cast<int>(mono->items.size()))];
                Vector3 at{static_cast<float>(Upto(5)) - 2.0f, 0.5f, 0};
                if (!engine.Instantiate(item, at)) break;
                log += item.name + " ";
                FireAt(at);
                break;
            }
            default: {  // the ultimate meter, full
                auto* meter = level::UltiMate::instance;
                if (!meter) break;
                log += "ultimate ";
                meter->value = meter->max;
                meter->Onclick();
                break;
            }
        }
        Step(Upto(120));  // up to two seconds before the next thing
    }

    bool Quiet() {
        auto* mono = core::MonoUtils::instance;
        return (!mono || mono->numDroppingBomb == 0) && Marbles(Sphere::Status::Flying).empty() &&
               Marbles(Sphere::Status::Joining).empty();
    }
    bool Ready() {
        auto* shooter = shooting::BallShooter::instance;
        return shooter && shooter->SlotSphere(0) && !shooter->isReplacing && !shooter->isExchanging &&
               core::GameState::IsNormal();
    }
};
}  // namespace

TEST(LauncherGuard, AfterAnyMixOfBoostersItemsAndShotsTheLauncherFiresAgain) {
    int checked = 0;
    std::vector<unsigned> seeds;
    for (unsigned seed = 1; seed <= 30; ++seed) seeds.push_back(seed);
    // Rounds that once left a head pushed after its join was lost (twice, in 31).
    for (unsigned seed : {31u, 153u}) seeds.push_back(seed);
    for (unsigned seed : seeds) {
        Round r(seed);
        r.Step(60 * 6);  // the tracer, then the wave rolls in
        auto* driver = level::MainController::instance;
        ASSERT_NE(driver, nullptr);
        // A level that ended, or stopped for the second-chance offer, has no launcher to check.
        auto interrupted = [&] { return driver->completed() || meta::DialogController::AnyDialogShowing(); };
        for (int k = 0; k < 8 && !interrupted(); ++k) r.Act();
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + r.log);
        EXPECT_EQ(r.lostFlight, "") << "every shot in the air keeps its Flying entry";
        EXPECT_EQ(r.chainFault, "") << "the chain keeps its path order";

        int frames = 0;
        while (!r.Quiet() && !interrupted() && frames < 60 * 15) r.Step(), ++frames;
        ASSERT_TRUE(r.Quiet() || interrupted()) << "still busy after 15 s; states " << r.States();
        frames = 0;
        while (!r.Ready() && !interrupted() && frames < 60 * 4) r.Step(), ++frames;
        EXPECT_EQ(r.runaway, "") << "every push ends with its join";
        if (interrupted()) continue;
        ASSERT_TRUE(r.Ready()) << "the launcher is not ready 4 s after the board went quiet; states " << r.States();
        // Level 1 brings up its swap hint after five shots, and a tap on a panel is the
        // panel's: the check's tap must find the board.
        if (auto* guides = level::GuideController::instance) guides->Done(level::Guide::Type::SwitchBalls);
        EXPECT_TRUE(r.FireAt({0.5f, 2.0f, 0})) << "states " << r.States();
        ++checked;
    }
    EXPECT_GE(checked, 25) << "most rounds must reach the check";
}

// The same mix with a boss's projectiles landing on the launcher in between, swaps, and the
// launcher put away and back mid-stun: once the board is quiet and the last stun is over,
// the launcher fires again.
TEST(LauncherGuard, StunsMixedWithEverythingElseNeverLeaveTheLauncherUnableToFire) {
    int checked = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Round r(seed);
        r.Step(60 * 6);
        auto* driver = level::MainController::instance;
        auto* shooter = shooting::BallShooter::instance;
        auto* touch = shooting::UIEvent::instance;
        ASSERT_TRUE(driver && shooter && touch);
        auto* cannon = &touch->gameObject().AddComponent<bosses::Cannon>();
        auto& projectile = r.engine.CreateObject("Projectile");
        projectile.transform().SetPosition({3, 6, 0});
        auto& collider = projectile.AddComponent<platform::SphereCollider>();
        auto interrupted = [&] { return driver->completed() || meta::DialogController::AnyDialogShowing(); };
        for (int k = 0; k < 8 && !interrupted(); ++k) {
            static const char* const kTags[] = {"Ball", "Ball1", "BallLaser"};
            switch (r.Upto(4)) {
                case 0:
                    projectile.SetTag(kTags[r.Upto(3)]);
                    r.log += std::string("hit ") + projectile.tag() + " ";
                    cannon->OnTriggerEnter(collider);
                    break;
                case 1:
                    r.log += "swap ";
                    shooter->OnCannonPointerDown();
                    shooter->OnCannonPointerUp();
                    break;
                case 2:
                    r.log += "away ";
                    touch->gameObject().SetActive(false);
                    r.Step(r.Upto(30));
                    touch->gameObject().SetActive(true);
                    break;
                default:
                    break;
            }
            r.Act();
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + r.log);
        int frames = 0;
        while (!r.Quiet() && !interrupted() && frames < 60 * 15) r.Step(), ++frames;
        frames = 0;
        // Past the longest stun (4 s) and the launcher's own settling.
        auto settled = [&] { return r.Ready() && shooter->canShoot && cannon->SlowLeft() == 0; };
        while (!settled() && !interrupted() && frames < 60 * 8) r.Step(), ++frames;
        if (interrupted()) continue;
        ASSERT_TRUE(settled()) << "states " << r.States();
        EXPECT_FLOAT_EQ(shooter->tocBan, cannon->iSpeed) << "the shots are back to their starting speed";
        EXPECT_TRUE(r.FireAt({0.5f, 2.0f, 0})) << "states " << r.States();
        ++checked;
    }
    EXPECT_GE(checked, 15) << "most rounds must reach the check";
}
