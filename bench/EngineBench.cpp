// Frame-cost benchmarks for the engine layer. Budget: a 600-collider trigger step
// under 0.3 ms on one core (see docs/performance.md).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"

using namespace platform;

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr float kRadius = 0.3f;  // about a marble
constexpr int kBaseCount = 600;
constexpr float kBaseWidth = 14, kBaseHeight = 26;

// Counts contact events so delivery does real work.
class Counter : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
    long events = 0;
};

// Drifts inside the field and wraps around at its edges.
class Mover : public Component {
public:
    Vector3 velocity;
    float width = kBaseWidth, height = kBaseHeight;
    void Update() override { Advance(transform(), velocity, width, height); }
    static void Advance(Transform& t, Vector3 v, float w, float h) {
        Vector3 p = t.localPosition() + v * kDt;
        p.x = Mathf::Repeat(p.x, w);
        p.y = Mathf::Repeat(p.y, h);
        t.SetLocalPosition(p);
    }
};

struct Field {
    Engine engine{{.echoLog = false}};
    std::vector<Mover*> movers;
    float width, height;

    // The area grows with the count so the density stays that of 600 in 14 x 26.
    explicit Field(int count) {
        float grow = std::sqrt(static_cast<float>(count) / kBaseCount);
        width = kBaseWidth * grow;
        height = kBaseHeight * grow;
        RandomSource rnd(42);
        for (int i = 0; i < count; ++i) {
            GameObject& o = engine.CreateObject("marble");
            o.transform().SetPosition({rnd.Range(0.0f, width), rnd.Range(0.0f, height), 0});
            o.AddComponent<SphereCollider>().radius = kRadius;
            o.AddComponent<Counter>();
            Mover& m = o.AddComponent<Mover>();
            m.velocity = {rnd.Range(-2.0f, 2.0f), rnd.Range(-2.0f, 2.0f), 0};
            m.width = width;
            m.height = height;
            movers.push_back(&m);
        }
        engine.Step(kDt);  // first frame: Start runs, colliders join
    }
    void MoveAll() {
        for (Mover* m : movers) Mover::Advance(m->transform(), m->velocity, width, height);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    PhysicsSystem& physics = field.engine.physics();
    size_t contacts = 0;
    for (auto _ : state) {
        field.MoveAll();
        physics.Step();
        contacts += physics.contactCount();
    }
    state.SetComplexityN(state.range(0));
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Arg(150)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMicrosecond)->Complexity();

// The whole frame: Update moves every marble, then contacts.
void BM_EngineStep(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state) field.engine.Step(kDt);
    state.counters["contacts"] = static_cast<double>(field.engine.physics().contactCount());
}
BENCHMARK(BM_EngineStep)->Arg(600)->Unit(benchmark::kMicrosecond);
}  // namespace

