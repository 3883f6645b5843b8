// Chain motion: two paths of 150 marbles each, every marble placed behind its leader every
// frame. Budget: one frame of chain motion under 60 us on one core (docs/performance.md).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/Runner.h"
#include "chain/PathGeometry.h"
#include "chain/Paths.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "platform/Engine.h"

using chain::Sphere;
using chain::SphereController;
using platform::Vector3;

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr int kMarbles = 150;
// Frames before the heads turn round, so they never reach the hole.
constexpr int kTurnFrames = 600;

struct Board {
    platform::Engine engine{{.echoLog = false}};
    std::vector<SphereController*> chains;
    std::vector<Sphere*> heads;

    Board() {
        SphereController::attacks = {};
        SphereController::attacks.speed = 0.5f;
        auto& paths = engine.CreateObject("Paths").AddComponent<chain::Paths>();
        for (int k = 0; k < 2; ++k) {
            // A wavy path about 110 units long, nodes 0.5 apart like the shipped ones.
            std::vector<Vector3> nodes;
            for (int i = 0; i < 220; ++i) nodes.push_back({0.5f * i, std::sin(0.3f * i) + 3.0f * k, 0});
            paths.waypoints[k] = chain::PathGeometry::BuildWaypoints(nodes);
        }
        for (int k = 0; k < 2; ++k) {
            auto& c = engine.CreateObject("Chain").AddComponent<SphereController>();
            c.index = k;
            chains.push_back(&c);
        }
        engine.Step(kDt);
        for (auto* c : chains) {
            const auto& w = c->waypoints();
            Sphere* leader = nullptr;
            for (int i = 0; i < kMarbles; ++i) {
                auto& s = engine.CreateObject("Marble", &c->gameObject()).AddComponent<Sphere>();
                s.Init(*c);
                // Front first, 0.52 apart, starting 80 units along the path.
                int index = 0;
                auto at = chain::PathGeometry::GetPosition(w, w[0], 0, 1, 80.0f - 0.52f * i, index);
                s.transform().SetPosition(*at);
                s.pathIndex = index;
                if (leader) s.SetLeader(leader);
                c->spheres.push_back(s.Self<Sphere>());
                leader = &s;
                if (i == 0) heads.push_back(&s);
            }
        }
        engine.Step(kDt);  // the marbles' first frame
        for (auto* c : chains)
            for (auto& r : c->spheres) {
                r->SetSpeedAtOnce(0.5f);
                r->tweeningTo.reset();
            }
    }
};

// The chain controllers' per-frame driving alone.
void BM_ChainMotion(benchmark::State& state) {
    Board board;
    int frame = 0;
    for (auto _ : state) {
        for (auto* c : board.chains) c->Update();
        if (++frame % kTurnFrames == 0)
            for (auto* h : board.heads) h->SetDirection(-h->direction());
    }
    state.counters["marbles"] = 2 * kMarbles;
}
BENCHMARK(BM_ChainMotion)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same board (every-frame steps, tweens, the rest).
void BM_ChainFrame(benchmark::State& state) {
    Board board;
    int frame = 0;
    for (auto _ : state) {
        board.engine.Step(kDt);
        if (++frame % kTurnFrames == 0)
            for (auto* h : board.heads) h->SetDirection(-h->direction());
    }
}
BENCHMARK(BM_ChainFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
