// The scene the program opens on: built from the shipped content, drawn, and played.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Builds scene 0 from the shipped content with a fixed seed. The types are registered first,
// because the content names them, and the scene is loaded only after the content. Ten steps, a
// sixth of a second, then run before the test body looks at anything.
struct HomeScene : ::testing::Test {
    platform::Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR, .seed = 5, .echoLog = false}};
    HomeScene() {
        app::RegisterGameTypes(engine.registry());
        engine.content().Load();
        engine.LoadSceneNow(0);
        for (int i = 0; i < 10; ++i) engine.Step(kDt);
    }
    // Picks marbles by the prefix of their picture name and leaves out their shadows. The result
    // points into the frame's own items, so it is good only while that list stays unchanged; copy
    // what must outlive the next step.
    std::vector<const platform::DrawItem*> Marbles(const platform::DrawList& frame) {
        std::vector<const platform::DrawItem*> out;
        for (const auto& item : frame.items)
            if (item.picture.rfind("marble_", 0) == 0 && item.picture != "marble_shadow") out.push_back(&item);
        return out;
    }
};
}  // namespace

TEST_F(HomeScene, DrawsBoardMarblesTextAndButton) {
    const auto& frame = engine.render().BuildFrame();
    EXPECT_EQ(Marbles(frame).size(), 14u);
    std::set<std::string> texts;
    for (const auto& item : frame.items)
        if (item.kind == platform::DrawItem::Kind::Text) texts.insert(item.text);
    EXPECT_TRUE(texts.count("marblechain"));
    EXPECT_TRUE(texts.count("Reverse"));

    // The picture itself: not blank, and a marble's centre is not the background.
    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(engine.render().RenderOffscreen(rgba, why)) << why;
    const int width = 720;
    std::set<uint32_t> colours;
    // Looks at one pixel in 97. As 97 does not divide the row width of 720, the samples shift
    // across the columns: after pixel 679 in row 0 comes pixel 776, which is column 56 of row 1.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 97)
        colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    const auto* m = Marbles(frame).front();
    // Rows follow one another with four bytes to a pixel, so (5, 5) starts at byte (5 * 720 + 5) *
    // 4 = 14420. Fractions are cut off and nothing checks the range, so the point must lie inside
    // the picture.
    auto at = [&](float x, float y) {
        size_t p = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
        return std::vector<int>{rgba[p], rgba[p + 1], rgba[p + 2]};
    };
    auto centre = at(m->center.x, m->center.y);
    auto corner = at(5, 5);
    EXPECT_NE(centre, corner);
}

TEST_F(HomeScene, ButtonReversesAndTapsRecolour) {
    // Screen angle of the first marble about the ring's centre (y down, so sign flipped).
    auto angle = [&] {
        auto c = Marbles(engine.render().BuildFrame()).front()->center;
        auto ring = engine.render().WorldToScreen(engine.Find("Marbles")->transform().position());
        return std::atan2(-(c.y - ring.y), c.x - ring.x);
    };
    // Change of angle in radians, positive for anticlockwise. It is not wrapped, so a marble that
    // crossed the half-turn mark during these steps would add or lose a full turn.
    auto turn = [&](int steps) {
        float a = angle();
        for (int i = 0; i < steps; ++i) engine.Step(kDt);
        return angle() - a;
    };
    // Ten steps last a sixth of a second, so the ring must turn faster than about 0.3 radians a
    // second.
    EXPECT_GT(turn(10), 0.05f) << "rolls anticlockwise at first";
    std::string why;
    ASSERT_TRUE(platform::PressButton(engine, "PlayButton", why)) << why;
    EXPECT_LT(turn(10), -0.05f) << "the button reverses it";
    bool clicked = false;
    for (const auto& e : engine.audio().log()) clicked |= e.clip == "click";
    EXPECT_TRUE(clicked);

    // A tap on a marble gives it another colour.
    const auto* marble = Marbles(engine.render().BuildFrame()).front();
    // Copied before stepping: the picture name is what should change, while the object id finds
    // the same marble again in a later frame.
    std::string oldPicture = marble->picture;
    uint64_t id = marble->objectId;
    // Press and release each get their own step, so the game sees the pointer down before it sees
    // it up.
    engine.input().PointerDown(marble->center);
    engine.Step(kDt);
    engine.input().PointerUp();
    engine.Step(kDt);
    bool seen = false;
    for (const auto& item : engine.render().BuildFrame().items)
        if (item.objectId == id) {
            seen = true;
            EXPECT_NE(item.picture, oldPicture);
        }
    // Without this, a marble missing from the new frame would pass, since the loop would compare
    // nothing.
    EXPECT_TRUE(seen);
}
