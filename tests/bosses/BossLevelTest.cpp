// The boss levels played through with the pointer. The boss levels are played by the
// autoplay bot at full skill, as a good player plays them (its boosters included); the
// balloon levels by a simpler player who aims: it shoots a contact boss whenever the way to
// it is clear (leading it by its speed), and otherwise aims each marble at a pair of its
// colour (or an iced marble, or a single marble of its colour) it can reach without
// touching another marble first. Each boss level must end won by its boss, and after every
// frame every chain must stay in path order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "bosses/BaConBosss.h"
#include "bosses/BossManager.h"
#include "bosses/Cannon.h"
#include "bosses/MoveNgang.h"
#include "bosses/Projectiles.h"
#include "shooting/UIEvent.h"
#include "chain/ChainOrder.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ProcessState.h"
#include "platform/Render.h"
#include "shooting/BallShooter.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {
using support::kDt;
using chain::Sphere;
using platform::Vector3;

struct BossPlayer {
    testsupport::TempDir dir;
    platform::Engine engine;
    int bossShots = 0, chainShots = 0, swaps = 0, throwaways = 0;
    std::map<const bosses::BossLife*, Vector3> lastSeen;

    uint64_t seed;
    app::ScriptPlayer input{{}};
    std::optional<app::Autoplay> bot;

    BossPlayer(int level, uint64_t seed)
        : engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir.path() / "data", .seed = seed, .echoLog = false}),
          seed(seed) {
        support::StartGame(engine);
        app::ConfigureGame(engine);
        level::MainController::overnomore = 0;
        meta::LevelController::SetUnlockLevel(level);
        meta::LevelController::SetCurrentLevel(level);
        engine.LoadSceneNow(2);
    }

    std::string chainFault;  // the first frame's fault, if a chain ever fell out of order

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
            if (!chainFault.empty()) continue;
            if (auto* driver = level::MainController::instance)
                for (const auto& c : driver->sphereControllers)
                    if (auto* chain = c.get(); chain && chainFault.empty()) {
                        chainFault = chaintest::ChainOrderFault(*chain);
                        if (!chainFault.empty()) chainFault += " at " + std::to_string(platform::Time::time()) + " s";
                    }
        }
    }

    // One frame of the bot at full skill: its decision goes in as taps, then the step.
    void BotFrame() {
        if (!bot) bot.emplace(engine, input, 1.0, seed, false);
        const double next = engine.time().unscaledTime + kDt;
        bot->BeforeStep(next);
        input.Apply(engine, next);
        Step();
    }

    std::vector<Sphere*> Marbles() const {
        std::vector<Sphere*> out;
        if (auto* driver = level::MainController::instance)
            for (const auto& c : driver->sphereControllers)
                if (auto* chain = c.get())
                    for (const auto& r : chain->spheres)
                        if (Sphere* s = r.get()) out.push_back(s);
        return out;
    }

    // The blockers standing now ("vatcan": a shot that meets one is lost with it).
    std::vector<Vector3> Blockers() const {
        std::vector<Vector3> out;
        for (auto* o : engine.AllObjects())
            if (o->activeInHierarchy() && o->CompareTag("vatcan")) out.push_back(o->transform().position());
        return out;
    }

    // No marble (or blocker) lies within reach of a shot from `from` to `to`, except
    // marbles near `to`.
    bool Clear(Vector3 from, Vector3 to, float spare) const {
        Vector3 d = to - from;
        d.z = 0;
        const float len = d.Magnitude();
        if (len < 1e-3f) return false;
        Vector3 u = d / len;
        auto across = [&](Vector3 at, float reach, float stopShort) {
            Vector3 p = at - from;
            float t = p.x * u.x + p.y * u.y;
            if (t < 0 || t > len - stopShort) return false;
            return std::fabs(p.x * u.y - p.y * u.x) < reach;
        };
        for (Sphere* s : Marbles())
            if (across(s->transform().position(), 2 * Sphere::RADIUS + 0.06f, spare)) return false;
        // A blocker drifts while the shot flies: keep well wide of it.
        for (Vector3 b : blockers)
            if (across(b, 0.9f, 0)) return false;
        return true;
    }
    std::vector<Vector3> blockers;  // gathered once per decision

    // The contact boss to aim at, where it will be when a shot gets there.
    std::optional<Vector3> BossTarget(Vector3 from) {
        std::optional<Vector3> best;
        for (auto* o : engine.AllObjects()) {
            for (auto* boss : o->GetComponents<bosses::BossLife>()) {
                const bool contact = dynamic_cast<bosses::BossManager*>(boss) || dynamic_cast<bosses::BaBossManager1*>(boss);
                if (!contact || boss->lives <= 0 || !o->activeInHierarchy()) continue;
                Vector3 now = boss->BodyPosition();
                Vector3 velocity{};
                if (auto it = lastSeen.find(boss); it != lastSeen.end()) velocity = (now - it->second) / kDt;
                float flight = Vector3::Distance(from, now) / Sphere::FLYING_SPEED;
                Vector3 ahead = now + velocity * flight;
                ahead.z = 0;
                if (Clear(from, ahead, 0.3f)) best = ahead;
            }
        }
        return best;
    }
    void Watch() {
        for (auto* o : engine.AllObjects())
            for (auto* boss : o->GetComponents<bosses::BossLife>()) lastSeen[boss] = boss->BodyPosition();
    }

    // Against a boss that loses a life to each last ice layer, thawing comes first.
    bool iceFirst = false;

    // A reachable place in a chain where a marble of `type` does good.
    std::optional<Vector3> ChainTarget(Sphere::Type type, Vector3 from) const {
        std::optional<Vector3> pairAt, iceAt, singleAt;
        for (Sphere* a : Marbles()) {
            if (a->status != Sphere::Status::Moving) continue;
            Vector3 p = a->transform().position();
            float flight = Vector3::Distance(from, p) / Sphere::FLYING_SPEED;
            Sphere* head = a->GetHead();
            Vector3 lead{};
            if (Sphere* b = a->follower(); b && head) lead = (p - b->transform().position()).Normalized() * (head->speed * flight);
            Vector3 aim = p + lead;
            if (!Clear(from, aim, 0.6f)) continue;
            Sphere* b = a->follower();
            if (!pairAt && a->type == type && b && b->type == type && b->status == Sphere::Status::Moving)
                pairAt = (aim + b->transform().position() + lead) * 0.5f;
            if (!iceAt && a->iceLayer > 0) iceAt = aim;
            if (!singleAt && a->type == type) singleAt = aim;
        }
        if (iceFirst && iceAt) return iceAt;
        if (pairAt) return pairAt;
        if (iceAt) return iceAt;
        return singleAt;
    }

    void Fire(Vector3 at) {
        engine.input().PointerDown(engine.render().WorldToScreen(at));
        Step();
        engine.input().PointerUp();
        Step();
    }

    // One decision when the launcher is ready; false when it waits.
    bool Play(shooting::BallShooter& shooter) {
        Sphere* current = shooter.SlotSphere(0);
        Sphere* next = shooter.SlotSphere(1);
        if (!current || shooter.isReplacing || shooter.isExchanging || !core::GameState::IsNormal() || !shooter.canShoot) return false;
        const Vector3 from = shooter.transform().position();
        blockers = Blockers();
        iceFirst = false;
        for (auto* o : engine.AllObjects())
            for (auto* b : o->GetComponents<bosses::BossManager3>()) iceFirst |= o->activeInHierarchy() && b->lives > 0;
        if (auto boss = BossTarget(from)) {
            Fire(*boss);
            ++bossShots;
        } else if (auto target = ChainTarget(current->type, from)) {
            Fire(*target);
            ++chainShots;
        } else if (next && ChainTarget(next->type, from)) {
            Fire(from);  // on the launcher: swap
            ++swaps;
        } else if (!Marbles().empty()) {
            Fire(from + Vector3{0.3f, -1.2f, 0});  // away, off the board
            ++throwaways;
        } else {
            return false;
        }
        return true;
    }
};

struct BossLevel {
    int level;
    uint64_t seed;
    int maxSeconds;
    int pathsDone;  // the relay reports its last boss as a completed path
    bool seedInName = false;  // a further seed of a level already listed
    int chainsCleared = 0;    // paths a good player may clear before the boss falls
};

class BossLevels : public ::testing::TestWithParam<BossLevel> {};

TEST_P(BossLevels, APlayerWhoAimsBeatsTheBossAndWins) {
    const BossLevel c = GetParam();
    BossPlayer p(c.level, c.seed);
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    bool sawBoss = false;  // some come in a while after the start
    for (int frame = 0; frame < 60 * c.maxSeconds && !driver->completed(); ++frame) {
        p.BotFrame();
        if (!sawBoss && frame % 30 == 0)
            for (auto* o : p.engine.AllObjects()) sawBoss |= o->activeInHierarchy() && !o->GetComponents<bosses::BossLife>().empty();
    }
    const int playScore = level::ScoreNumber::instance ? level::ScoreNumber::instance->Number() : -1;
    std::string livesLeft;
    for (auto* o : p.engine.AllObjects())
        for (auto* boss : o->GetComponents<bosses::BossLife>())
            if (o->activeInHierarchy()) livesLeft += " " + std::to_string(boss->lives);
    const std::string tally = "boosters " + std::to_string(driver->numBoostersUsed) +
                              ", fallen " + std::to_string(driver->numBallFallHoles) +
                              ", paths done " + std::to_string(driver->numCompletePaths) + ", boss lives left" +
                              (livesLeft.empty() ? std::string(" none") : livesLeft) + ", score " +
                              std::to_string(playScore) + ", at " +
                              std::to_string(platform::Time::time()) + " s";
    EXPECT_EQ(p.chainFault, "") << tally;
    ASSERT_TRUE(driver->completed()) << tally;
    EXPECT_TRUE(driver->isWin) << tally;
    // The boss won it, not the chains running out.
    bool bossesLeft = false;
    for (auto* o : p.engine.AllObjects())
        if (o->activeInHierarchy() && !o->GetComponents<bosses::BossLife>().empty()) bossesLeft = true;
    EXPECT_FALSE(bossesLeft) << tally;
    EXPECT_TRUE(sawBoss) << "the board brings its boss with the level";
    // The relay's last boss wins the level when it dies and reports its path 2 s later;
    // the chains may clear their path in between, which counts too.
    EXPECT_GE(driver->numCompletePaths, c.pathsDone) << tally;
    EXPECT_LE(driver->numCompletePaths, c.pathsDone + (c.pathsDone > 0 ? 1 : 0) + c.chainsCleared) << tally;
    if (auto* relay = bosses::BaConBosss::instance) {
        EXPECT_EQ(relay->soBoss, 0) << tally;
    }
    if (const char* shots = std::getenv("MARBLECHAIN_SHOTS")) {
        std::string why;
        EXPECT_TRUE(p.engine.render().SaveScreenshot(std::string(shots) + "/boss" + std::to_string(c.level) + ".png", why));
    }
    p.Step(60 * 3);
    EXPECT_GE(meta::LevelController::GetNumStar(c.level, 0), 1) << tally;
    EXPECT_GE(meta::LevelController::GetUnlockLevel(), c.level + 1);
}

// The boss levels whose launcher reacts to the boss's shots: the player is stunned at least
// once, may fire again once each hit's block is over, and still beats the boss.
struct StunLevel {
    int level;
    uint64_t seed;
    int longestFrames;  // the longest block its projectiles set: 4 s (BallLaser), 2.5 s (Ball1), 1 s (Ball)
};

class BossLevelStun : public ::testing::TestWithParam<StunLevel> {};

TEST_P(BossLevelStun, AStunnedPlayerRecoversAndBeatsTheBoss) {
    const StunLevel c = GetParam();
    BossPlayer p(c.level, c.seed);
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    p.Step(60 * 6);
    auto* shooter = shooting::BallShooter::instance;
    ASSERT_NE(shooter, nullptr);
    auto* cannon = shooting::UIEvent::instance->GetComponent<bosses::Cannon>();
    ASSERT_NE(cannon, nullptr) << "the board puts the contact on the launcher";
    int stuns = 0, longest = 0, run = 0;
    bool wasFree = shooter->canShoot;
    for (int frame = 0; frame < 60 * 240 && !driver->completed(); ++frame) {
        p.BotFrame();
        const bool free = shooter->canShoot;
        if (wasFree && !free) ++stuns;
        run = free ? 0 : run + 1;
        longest = std::max(longest, run);
        wasFree = free;
    }
    const std::string tally = "stuns " + std::to_string(stuns) + ", longest " + std::to_string(longest) +
                              " frames, at " +
                              std::to_string(platform::Time::time()) + " s";
    EXPECT_GE(stuns, 1) << tally;
    EXPECT_LE(longest, c.longestFrames + 3) << "no stun outlasts its block; " << tally;
    ASSERT_TRUE(driver->completed()) << tally;
    EXPECT_TRUE(driver->isWin) << tally;
}

INSTANTIATE_TEST_SUITE_P(Shipped, BossLevelStun,
                         ::testing::Values(StunLevel{10, 7, 150}, StunLevel{20, 1, 60}, StunLevel{25, 7, 150},
                                           StunLevel{80, 7, 150},
                                           StunLevel{100, 7, 150}, StunLevel{110, 7, 240}, StunLevel{130, 7, 240}),
                         [](const ::testing::TestParamInfo<StunLevel>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// The balloon levels played through by the same player: balloons rise while it plays, it
// keeps its shots wide of them and wins by clearing the waves.
class BalloonLevels : public ::testing::TestWithParam<int> {};

TEST_P(BalloonLevels, APlayerWhoAimsPastTheBalloonsWins) {
    const int level = GetParam();
    BossPlayer p(level, 7);
    auto* driver = level::MainController::instance;
    ASSERT_NE(driver, nullptr);
    p.Step(60 * 6);
    auto* shooter = shooting::BallShooter::instance;
    ASSERT_NE(shooter, nullptr);
    int risen = 0;
    // Five fallen marbles open the continue offer: the level is lost by then.
    for (int frame = 0; frame < 60 * 300 && !driver->completed() && driver->numBallFallHoles < 5; ++frame) {
        p.Watch();
        if (!p.Play(*shooter)) p.Step();
        risen = std::max(risen, static_cast<int>(p.Blockers().size()));
    }
    const std::string tally = "chain shots " + std::to_string(p.chainShots) + ", swaps " + std::to_string(p.swaps) +
                              ", thrown " + std::to_string(p.throwaways) + ", fallen " +
                              std::to_string(driver->numBallFallHoles) + ", at " + std::to_string(platform::Time::time()) + " s";
    EXPECT_GE(risen, 1) << "no balloon ever rose; " << tally;
    EXPECT_EQ(p.chainFault, "") << tally;
    ASSERT_TRUE(driver->completed()) << tally;
    EXPECT_TRUE(driver->isWin) << tally;
}

INSTANTIATE_TEST_SUITE_P(Shipped, BalloonLevels, ::testing::Values(33, 56, 76),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Every shot a boss level's bosses and blockers fire flies on the board for a while: one
// that starts past the edge its flight ends at (a flier or a blade above y 4, say) would
// vanish the frame it came. A marble seeker that comes while no marble is on the board
// has nothing to seek and goes at once; that one does not count.
class BossShots : public ::testing::TestWithParam<int> {};

TEST_P(BossShots, EveryShotFliesForAWhile) {
    const int level = GetParam();
    BossPlayer p(level, 7);
    ASSERT_NE(level::MainController::instance, nullptr);
    std::map<const platform::GameObject*, int> framesSeen;
    std::set<const platform::GameObject*> aimless;  // came while no marble was on the board
    int gone = 0, brief = 0;
    auto shots = [&] {
        std::vector<const platform::GameObject*> out;
        for (auto* o : p.engine.AllObjects())
            if (o->GetComponent<bosses::StraightShot>() || o->GetComponent<bosses::CurvingShot>() ||
                o->GetComponent<bosses::HomingShot>() || o->GetComponent<bosses::MoveNgang>())
                out.push_back(o);
        return out;
    };
    // No input: the chains run and the bosses fire at a launcher that never answers.
    for (int frame = 0; frame < 60 * 25 && !level::MainController::instance->completed(); ++frame) {
        p.Step();
        std::map<const platform::GameObject*, int> now;
        const bool noMarbles = p.Marbles().empty();
        for (const auto* o : shots()) {
            now[o] = framesSeen.count(o) ? framesSeen[o] + 1 : 1;
            if (now[o] == 1 && noMarbles) aimless.insert(o);
        }
        for (const auto& [o, n] : framesSeen)
            if (!now.count(o)) {
                ++gone;
                brief += n <= 2 && !aimless.count(o);
            }
        framesSeen = std::move(now);
    }
    EXPECT_GT(gone + static_cast<int>(framesSeen.size()), 0) << "the level fires nothing in 25 s";
    EXPECT_EQ(brief, 0) << brief << " of " << gone << " shots were gone within two frames";
}

// Level 30's relay fires nothing: it is about hurting three bosses each its own way.
INSTANTIATE_TEST_SUITE_P(Shipped, BossShots, ::testing::Values(10, 20, 25, 27, 60, 70, 76, 80, 100, 110, 120, 130),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Shipped, BossLevels,
                         // Level 10's first boss comes with short chains on two paths: one may be
                                           // cleared before it falls.
                                           ::testing::Values(BossLevel{10, 7, 150, 0, false, 1}, BossLevel{20, 1, 240, 0},
                                           // Seeds whose shots once joined behind a wave still coming in.
                                           BossLevel{20, 3, 240, 0, true}, BossLevel{20, 7, 240, 0, true},
                                           BossLevel{20, 10, 240, 0, true},
                                           BossLevel{25, 7, 240, 0}, BossLevel{27, 7, 180, 0},
                                           BossLevel{30, 7, 300, 1}, BossLevel{60, 7, 240, 0},
                                           BossLevel{70, 7, 240, 0}, BossLevel{80, 7, 240, 0},
                                           BossLevel{100, 7, 280, 0}, BossLevel{110, 7, 240, 0},
                                           BossLevel{120, 7, 240, 0}, BossLevel{130, 7, 240, 0}),
                         [](const ::testing::TestParamInfo<BossLevel>& info) {
                             std::string name = "Level" + std::to_string(info.param.level);
                             if (info.param.seedInName) name += "Seed" + std::to_string(info.param.seed);
                             return name;
                         });

}  // namespace
