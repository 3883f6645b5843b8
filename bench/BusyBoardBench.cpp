// One whole engine frame of a busy board: two chains of 150 marbles with their colliders,
// a shot being merged into one chain and a segment of the other rolling back to close a
// gap. Budget: under 100 us a frame on one core (docs/performance.md).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Runner.h"
#include "chain/PathGeometry.h"
#include "chain/Paths.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

using chain::Sphere;
using chain::SphereController;
using platform::Vector3;

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr int kMarbles = 150;
// The front part of the first chain, ahead of its gap.
constexpr int kFrontPart = 40;
// Frames before the board is built afresh, so the shot and the roll-back never finish.
constexpr int kCycleFrames = 12;
// Boards built in one run, each timed for its cycle: a fixed count, where letting the
// framework reach its minimum time built the board over a thousand times (18 ms each,
// untimed) for every benchmark and made it most of the program's run.
constexpr int kBoards = 40;
const char* const kColours[] = {"Sphere1", "Sphere2", "Sphere3", "Sphere4", "Sphere5"};

bool IsJoining() {
    for (auto s : core::GameState::states)
        if (s == core::GameState::State::Joining) return true;
    return false;
}

struct BusyBoard {
    std::unique_ptr<platform::Engine> engine;
    std::vector<SphereController*> chains;

    // withBoss adds the gliding boss of level 20 on its board, above the chains, with its
    // counter-driven life and its life bar.
    // withAttacks also puts up the launcher with its stun contact, a dozen projectiles of
    // every flight in the air and a laser beam flickering.
    explicit BusyBoard(bool withBoss = false, bool withAttacks = false) {
        SphereController::attacks = {};
        SphereController::attacks.speed = 0.5f;
        core::GameState::Init();
        engine = std::make_unique<platform::Engine>(
            platform::EngineConfig{.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false});
        app::RegisterGameTypes(engine->registry());
        engine->content().Load();
        auto& paths = engine->CreateObject("Paths").AddComponent<chain::Paths>();
        for (int k = 0; k < 2; ++k) {
            // A wavy path about 110 units long, nodes 0.5 apart like the shipped ones.
            std::vector<Vector3> nodes;
            for (int i = 0; i < 220; ++i) nodes.push_back({0.5f * i, std::sin(0.3f * i) + 4.0f * k, 0});
            paths.waypoints[k] = chain::PathGeometry::BuildWaypoints(nodes);
        }
        for (int k = 0; k < 2; ++k) {
            auto& c = engine->CreateObject("Chain").AddComponent<SphereController>();
            c.index = k;
            chains.push_back(&c);
        }
        engine->Step(kDt);
        for (auto* c : chains) {
            const auto& w = c->waypoints();
            Sphere* leader = nullptr;
            for (int i = 0; i < kMarbles; ++i) {
                // Colours cycle so no run of three forms; the first chain has a gap of
                // three spacings behind its front part.
                float along = 80.0f - 0.52f * static_cast<float>(i) - (c->index == 0 && i >= kFrontPart ? 1.56f : 0);
                auto* o = engine->Instantiate(kColours[i % 5], {}, &c->gameObject());
                auto* s = o->GetComponent<Sphere>();
                s->Init(*c);
                int index = 0;
                s->transform().SetPosition(*chain::PathGeometry::GetPosition(w, w[0], 0, 1, along, index));
                s->pathIndex = index;
                if (leader && !(c->index == 0 && i == kFrontPart)) s->SetLeader(leader);
                c->spheres.push_back(s->Self<Sphere>());
                SphereController::Add2ListTypes(s->type);
                leader = s;
            }
        }
        engine->Step(kDt);  // the marbles' first frame
        for (auto* c : chains)
            for (auto& r : c->spheres) {
                r->SetSpeedAtOnce(0.5f);
                r->tweeningTo.reset();
            }
        // The front part of the first chain rolls back towards the part behind it.
        Sphere* tail = chains[0]->spheres[kFrontPart - 1].get();
        core::GameState::BeginReversing();
        chains[0]->DoReverse(*tail);
        // A shot just off the middle of the second chain, flying at it.
        Sphere* target = chains[1]->spheres[kMarbles / 2].get();
        Vector3 at = target->transform().position();
        auto* shot = engine->Instantiate("Sphere1", at - Vector3{0, 0.6f, 0})->GetComponent<Sphere>();
        shot->status = Sphere::Status::Preparing;
        shot->Fly();
        shot->flyingDirection = {0, 1, 0};
        if (withBoss) {
            boss = engine->Instantiate("Board_Blue_Boss20", {0, 10, 1});
            engine->Step(kDt);  // the boss's first frame: it sets off
        }
        if (withAttacks) {
            engine->Instantiate("Launcher", {0, -4.8f, 0});
            engine->Instantiate("Bringer", {});
            const char* const kinds[] = {"BossOrb", "BossBolt", "BossStraight", "BossChaser", "BossCurveRight", "BossCurveLeft",
                                         "BossSkullRight", "BossSkullLeft", "BossKunai", "BossSpriteOrb", "BossShot", "BossLaser"};
            float x = -3;
            for (const char* k : kinds) engine->Instantiate(k, {x += 0.5f, 3.5f, 0});
            engine->Instantiate("BossLaserMuzzle", {0, 5, 0});
            engine->Step(kDt);
        }
    }
    platform::GameObject* boss = nullptr;
};

void BM_BusyBoardFrame(benchmark::State& state) {
    auto board = std::make_unique<BusyBoard>();
    int frame = 0;
    double joining = 0, reversing = 0;
    for (auto _ : state) {
        board->engine->Step(kDt);
        // Shows the board really is busy: the share of frames with a join and a roll-back.
        joining += IsJoining() ? 1 : 0;
        reversing += core::GameState::IsReversing() ? 1 : 0;
        if (++frame % kCycleFrames == 0) {
            state.PauseTiming();
            board.reset();
            board = std::make_unique<BusyBoard>();
            state.ResumeTiming();
        }
    }
    state.counters["marbles"] = 2 * kMarbles + 1;
    state.counters["joining"] = joining / frame;
    state.counters["reversing"] = reversing / frame;
}
BENCHMARK(BM_BusyBoardFrame)->Iterations(kCycleFrames * kBoards)->Unit(benchmark::kMicrosecond);

// The contact step of the busy board alone, the board standing still between steps: every
// pair found is one that already touched (neighbours in a chain, the shot and its target),
// which is what most of a real frame's pairs are. `contacts` is the pairs found per step.
void BM_BusyBoardContacts(benchmark::State& state) {
    BusyBoard board;
    board.engine->Step(kDt);
    platform::PhysicsSystem& physics = board.engine->physics();
    for (auto _ : state) physics.Step();
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
}
BENCHMARK(BM_BusyBoardContacts)->Unit(benchmark::kMicrosecond);

// The same busy board on a boss level: a boss gliding above the chains, checking its life
// counter every frame, with its life bar on a canvas. Budget: the busy board's 100 us.
void BM_BossBoardFrame(benchmark::State& state) {
    auto board = std::make_unique<BusyBoard>(true);
    int frame = 0;
    double moving = 0;
    for (auto _ : state) {
        platform::Transform* found = board->boss ? board->boss->transform().Find("Boss") : nullptr;
        platform::GameObject* body = found ? &found->gameObject() : nullptr;
        const Vector3 before = body ? body->transform().position() : Vector3{};
        board->engine->Step(kDt);
        // Shows the boss really moves: the share of frames in which it glided.
        moving += body && Vector3::Distance(before, body->transform().position()) > 1e-4f ? 1 : 0;
        if (++frame % kCycleFrames == 0) {
            state.PauseTiming();
            board.reset();
            board = std::make_unique<BusyBoard>(true);
            state.ResumeTiming();
        }
    }
    state.counters["marbles"] = 2 * kMarbles + 1;
    state.counters["bossMoving"] = moving / frame;
}
BENCHMARK(BM_BossBoardFrame)->Iterations(kCycleFrames * kBoards)->Unit(benchmark::kMicrosecond);

// The boss board under attack: a dozen projectiles of every flight heading for a launcher
// that can be stunned, and a beam flickering. Budget: the busy board's 100 us.
void BM_BossAttackFrame(benchmark::State& state) {
    auto board = std::make_unique<BusyBoard>(true, true);
    int frame = 0;
    double inFlight = 0;
    for (auto _ : state) {
        board->engine->Step(kDt);
        if (++frame % kCycleFrames == 0) {
            state.PauseTiming();
            int n = 0;
            for (auto* o : board->engine->AllObjects()) n += o->CompareTag("Ball") || o->CompareTag("Ball1") || o->CompareTag("BallLaser") || o->CompareTag("BallThuong") || o->CompareTag("Kunai");
            inFlight += n;
            board.reset();
            board = std::make_unique<BusyBoard>(true, true);
            state.ResumeTiming();
        }
    }
    state.counters["marbles"] = 2 * kMarbles + 1;
    state.counters["projectiles"] = frame >= kCycleFrames ? inFlight / (frame / kCycleFrames) : 0;
}
BENCHMARK(BM_BossAttackFrame)->Iterations(kCycleFrames * kBoards)->Unit(benchmark::kMicrosecond);
}  // namespace
