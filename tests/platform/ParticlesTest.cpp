#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/Particles.h"
#include "platform/Render.h"
#include "support/Harness.h"

using namespace platform;

namespace {
using support::kDt;

bool held = false;
bool Held() { return held; }

// A burst of `count` sparks at (1, 2), every spark alike but for its direction.
ParticleBurst& Burst(Engine& engine, int count, float speed, float life) {
    GameObject& o = engine.CreateObject("burst");
    o.transform().SetPosition({1, 2, 0});
    auto& b = o.AddComponent<ParticleBurst>();
    b.sprite = "circle";
    b.count = count;
    b.speed = {speed, speed};
    b.life = {life, life};
    b.size = {0.2f, 0.2f};
    b.drag = 0;
    b.gravity = 0;
    return b;
}

std::vector<DrawItem> ItemsOf(RenderSystem& render, const GameObject& o) {
    render.BuildFrame();
    std::vector<DrawItem> out;
    for (const auto& item : render.lastFrame().items)
        if (item.objectId == o.id()) out.push_back(item);
    return out;
}
}  // namespace

// The default camera shows 100 pixels a world unit, so a spark at 3 units a second is
// 300 * age pixels from the burst's centre.
TEST(ParticleBurst, SparksFlyOutEvenlyFadeAndStandWhileTheLevelIsHeld) {
    Engine engine{{.echoLog = false}};
    const Time::PlayHold before = Time::SetPlayHold(&Held);
    held = false;
    ParticleBurst& b = Burst(engine, 6, 3, 0.5f);
    RenderSystem& render = engine.render();
    support::StepFrames(engine, 7);
    const float age = b.age();
    ASSERT_NEAR(age, 7 * kDt, 1e-4f) << "the clock runs from the burst's first frame";
    auto items = ItemsOf(render, b.gameObject());
    const Vector2 centre = render.frameCamera().ToScreen({1, 2, 0});
    ASSERT_EQ(items.size(), 6u);
    std::vector<float> angles;
    for (const auto& item : items) {
        const Vector2 d = item.center - centre;
        EXPECT_NEAR(d.Length(), 300 * age, 0.05f);
        EXPECT_NEAR(item.size.x, 20, 1e-3f);
        EXPECT_FLOAT_EQ(item.color.a, 1) << "full colour early in its life";
        angles.push_back(std::atan2(d.y, d.x) * 180 / 3.14159265f);
    }
    // Spread round the circle, not in a clump: no two within a third of the even spacing.
    std::sort(angles.begin(), angles.end());
    angles.push_back(angles.front() + 360);
    for (size_t i = 1; i < angles.size(); ++i) EXPECT_GT(angles[i] - angles[i - 1], 20) << i;

    // A dialog holds the level: the sparks stand where they are.
    held = true;
    support::StepFrames(engine, 60);
    EXPECT_FLOAT_EQ(b.age(), age);
    auto standing = ItemsOf(render, b.gameObject());
    ASSERT_EQ(standing.size(), 6u);
    EXPECT_EQ(standing[0].center, items[0].center);

    // Released, they fade over the last 60 % of their life and then are gone.
    held = false;
    while (b.age() < 0.4f - 1e-4f) support::StepFrames(engine, 1);
    const float k = b.age() / 0.5f;
    for (const auto& item : ItemsOf(render, b.gameObject())) EXPECT_NEAR(item.color.a, (1 - k) / 0.6f, 0.02f);
    support::StepFrames(engine, 7);
    EXPECT_EQ(b.liveCount(), 0);
    EXPECT_TRUE(b.finished());
    EXPECT_TRUE(ItemsOf(render, b.gameObject()).empty());
    Time::SetPlayHold(before);
}

// The sparks come from their own seed: a burst leaves the game's random source where it
// was (a replay stays a replay), and the same run throws the same sparks.
TEST(ParticleBurst, SparksAreSeededApartFromTheGamesRandomSource) {
    struct Run {
        uint32_t nextRandom;
        std::vector<Vector2> offsets;
    };
    auto run = [](bool withBurst, int seed) {
        Engine engine{{.echoLog = false}};
        engine.random().Seed(42);
        Run r;
        GameObject& o = engine.CreateObject("burst");
        if (withBurst) {
            auto& b = o.AddComponent<ParticleBurst>();
            b.seed = seed;
            b.count = 5;
            support::StepFrames(engine, 3);
            for (size_t i = 0; i < 5; ++i) r.offsets.push_back(b.Offset(i, 0.2f));
        } else {
            support::StepFrames(engine, 3);
        }
        r.nextRandom = engine.random().NextU32();
        return r;
    };
    const Run plain = run(false, 0), a = run(true, 0), again = run(true, 0), other = run(true, 9);
    EXPECT_EQ(a.nextRandom, plain.nextRandom);
    EXPECT_EQ(a.offsets, again.offsets);
    EXPECT_NE(a.offsets, other.offsets);
}
