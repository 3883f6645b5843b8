/*
 * Checks the engine test helpers against a real engine: seconds turning into whole frames, a
 * started engine knowing its templates and components, and vector comparison with its failure
 * text.
 */
#include "support/Harness.h"

#include "chain/Sphere.h"

namespace {

TEST(Harness, FramesRoundToTheNearestFrame) {
    struct Case {
        float seconds;
        int frames;
    };
    // 2.05 s and 0.05 s sit just below a half frame in float; truncation gives one too few.
    const Case cases[] = {{0, 0}, {1, 60}, {0.05f, 3}, {2.05f, 123}, {0.1f, 6}, {9.9f, 594}, {1.0f / 120, 1}};
    // lround takes a half away from zero, so 1/120 s, half a frame, counts as 1.
    for (const auto& c : cases) EXPECT_EQ(support::Frames(c.seconds), c.frames) << c.seconds << " s";
}

TEST(Harness, AGameEngineHasTheShippedTemplatesAndStepsWholeFrames) {
    auto engine = support::StartGameEngine();
    ASSERT_TRUE(engine->content().HasTemplate("Sphere1"));
    platform::GameObject* ball = engine->Instantiate("Sphere1");
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->GetComponent<chain::Sphere>(), nullptr) << "game types are registered";
    const uint64_t before = engine->time().frameCount;
    support::StepSeconds(*engine, 0.5f);
    EXPECT_EQ(engine->time().frameCount - before, 30u);
}

TEST(Harness, NearSaysWhichVectorIsOff) {
    // The third component is off by 0.00005, inside the default tolerance of 0.0001.
    EXPECT_TRUE(support::Near(platform::Vector3{1, 2, 3}, {1, 2, 3.00005f}));
    auto off = support::Near(platform::Vector3{1, 2, 3}, {1, 2.5f, 3});
    EXPECT_FALSE(off);
    EXPECT_NE(std::string(off.message()).find("want (1, 2.5, 3)"), std::string::npos) << off.message();
    // The Vector2 form compares with z set to 0 on both sides; 0.01 exceeds 0.001.
    EXPECT_FALSE(support::Near(platform::Vector2{0, 0}, {0.01f, 0}, 1e-3f));
}

}  // namespace
