/*
 * Tests the path from scene objects to drawn pixels. Sprites, text meshes and UI panels are placed
 * in an engine, BuildFrame turns them into a sorted list of draw items in screen pixels, and
 * RenderOffscreen paints such a list into an rgba buffer. Tests of geometry and order read the
 * items, which gives exact numbers, while tests of painting probe single pixels chosen well inside
 * or outside a shape. The fixture gives each test its own engine and content folder; painters
 * registered with the picture library are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Pictures.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::TempDir;

namespace {
using support::kDt;

// Member order matters: the engine is built from the content folder's path, and the render
// reference is taken from the engine, so each needs the one above it.
struct RenderTest : ::testing::Test {
    TempDir content;
    Engine engine{{.contentDir = content.path(), .echoLog = false}};
    RenderSystem& render = engine.render();

    // The default camera shows 12.8 world units over 1280 pixels: 100 pixels a unit.
    SpriteRenderer& Sprite(const std::string& name, Vector3 position, const std::string& picture = "white",
                           GameObject* parent = nullptr) {
        // The position is set in world space even under a parent, so callers can work out the
        // expected pixel without the parent's scale. The engine owns the object; the returned
        // reference lasts as long as the component.
        GameObject& o = engine.CreateObject(name, parent);
        o.transform().SetPosition(position);
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = picture;
        return s;
    }
    // Gives the object's first item in the last built frame, or null when it drew nothing. The
    // pointer goes into that frame's list, so fetch it again after each BuildFrame.
    const DrawItem* ItemOf(const GameObject& o) {
        for (const auto& item : render.lastFrame().items)
            if (item.objectId == o.id()) return &item;
        return nullptr;
    }
    void UseScreen(Vector2 size) { engine.SetBackend(std::make_unique<HeadlessBackend>(size)); }
};

// Pixel (x, y) of an rgba frame as 0xRRGGBB.
uint32_t Rgb(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Rows are packed without padding, four bytes a pixel: at width 180, pixel (40, 85) starts at
    // byte (85 * 180 + 40) * 4 = 61360. Alpha is left out of the result.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}
}  // namespace

TEST_F(RenderTest, SpritesLandWhereTheCameraSeesThem) {
    // The first four fields are the input, the rest the expected item. On a 720 by 1280 screen a
    // world point lands at (360 + 100x, 640 - 100y). The second case, at (1, 2), gives (460, 440),
    // and its width is size 1 times scale 2 times 100 = 200. Screen y runs downwards, so a turn of
    // 30 degrees becomes -30.
    struct Case {
        Vector3 position, scale, euler;
        Vector2 size;
        bool flipX;
        Vector2 center, pixels;
        float rotation;
        bool mirroredU, mirroredV;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {}, {1, 1}, false, {360, 640}, {100, 100}, 0, false, false},
        {{1, 2, 0}, {2, 1, 1}, {0, 0, 30}, {1, 0.5f}, false, {460, 440}, {200, 50}, -30, false, false},
        {{-3.6f, -6.4f, 2}, {1, 1, 1}, {}, {0.5f, 0.5f}, true, {0, 1280}, {50, 50}, 0, true, false},
        {{0, 0, 0}, {-1, -2, 1}, {}, {1, 1}, false, {360, 640}, {100, 200}, 0, true, true},
        {{0, 0, 0}, {-1, 1, 1}, {}, {1, 1}, true, {360, 640}, {100, 100}, 0, false, false},
    };
    // All the cases share one frame and are told apart by object name, so the index must build the
    // same name here and in the checking loop.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto& s = Sprite("s" + std::to_string(i), c.position);
        s.transform().SetLocalScale(c.scale);
        s.transform().SetEulerAngles(c.euler);
        s.size = c.size;
        s.flipX = c.flipX;
    }
    render.BuildFrame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const DrawItem* item = ItemOf(*engine.Find("s" + std::to_string(i)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Pictures::Name(item->picture), "white");
        EXPECT_NEAR(item->center.x, c.center.x, 1e-3f);
        EXPECT_NEAR(item->center.y, c.center.y, 1e-3f);
        EXPECT_NEAR(item->size.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(item->size.y, c.pixels.y, 1e-3f);
        EXPECT_NEAR(item->rotation, c.rotation, 1e-3f);
        // Mirroring shows as swapped texture coordinates while the size stays positive. A negative
        // scale and flipX cancel each other, as the last case has it.
        EXPECT_EQ(item->u0 > item->u1, c.mirroredU);
        EXPECT_EQ(item->v0 > item->v1, c.mirroredV);
        EXPECT_FLOAT_EQ(item->depth, c.position.z);
    }
}

TEST_F(RenderTest, CameraAndParentScaleMoveSprites) {
    render.cameraPosition = {1, -1, -10};
    // The value is half the visible height: 6.4 units over 1280 pixels.
    render.orthographicSize = 3.2f;  // 200 pixels a unit
    GameObject& parent = engine.CreateObject("parent");
    parent.transform().SetLocalScale({3, 3, 1});
    // The camera stands over (1, -1), so the child must land mid-screen. Were the position taken
    // as local, the parent's scale would carry it to (3, -3), 400 pixels off. The size does follow
    // the parent: 1 * 3 * 200 = 600.
    auto& s = Sprite("child", {1, -1, 0}, "circle", &parent);
    render.BuildFrame();
    const DrawItem* item = ItemOf(s.gameObject());
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->center.x, 360, 1e-3f);
    EXPECT_NEAR(item->center.y, 640, 1e-3f);
    EXPECT_NEAR(item->size.x, 600, 1e-3f);
    // Going to the world and back must return the same pixel, also with the camera moved and
    // zoomed as here.
    Vector2 round = render.WorldToScreen(render.ScreenToWorld({100, 200}));
    EXPECT_NEAR(round.x, 100, 1e-3f);
    EXPECT_NEAR(round.y, 200, 1e-3f);
}

TEST_F(RenderTest, AnimatedLookAppliesOnTop) {
    auto& s = Sprite("m", {1, 1, 0}, "circle");
    s.color = {1, 0.5f, 1, 1};
    s.transform().SetEulerAngles({0, 0, 20});
    // The offset is added along the world's axes and is not turned by the object's 20 degrees:
    // (1.5, 0.75) in all, which is 150 pixels right and 75 down from the middle.
    s.look.offset = {0.5f, -0.25f, 0};
    s.look.scale = {2, 3, 1};
    s.look.rotation = 10;
    // The tint multiplies the sprite's own colour channel by channel: (1, 0.5, 1, 1) times (0.5,
    // 1, 1, 0.5) is (0.5, 0.5, 1, 0.5). The rotations add up instead, 20 + 10.
    s.look.tint = {0.5f, 1, 1, 0.5f};
    s.look.frame = "star";
    render.BuildFrame();
    const DrawItem* item = ItemOf(s.gameObject());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Pictures::Name(item->picture), "star");
    EXPECT_NEAR(item->center.x, 360 + 150, 1e-3f);
    EXPECT_NEAR(item->center.y, 640 - 75, 1e-3f);
    EXPECT_NEAR(item->size.x, 200, 1e-3f);
    EXPECT_NEAR(item->size.y, 300, 1e-3f);
    EXPECT_NEAR(item->rotation, -30, 1e-3f);
    EXPECT_EQ(item->color, (Color{0.5f, 0.5f, 1, 0.5f}));
}

TEST_F(RenderTest, SortingByOrderThenDepthThenCreation) {
    auto& front = Sprite("front", {0, 0, 0});
    front.sortingOrder = 1;
    Sprite("near", {0, 0, 0});
    Sprite("far", {0, 0, 5});
    Sprite("near2", {0, 0, 0});
    // Its depth of -3 alone would put it last, in front of the others; the lower sorting order
    // must win and draw it first.
    auto& back = Sprite("back", {0, 0, -3});
    back.sortingOrder = -1;
    render.BuildFrame();
    std::vector<std::string> names;
    for (const auto& item : render.lastFrame().items)
        for (const char* n : {"front", "near", "far", "near2", "back"})
            if (engine.Find(n)->id() == item.objectId) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"back", "far", "near", "near2", "front"}));
}

TEST_F(RenderTest, HiddenRenderersAreNotDrawn) {
    Sprite("shown", {0, 0, 0});
    Sprite("inactive", {0, 0, 0}).gameObject().SetActive(false);
    Sprite("disabled", {0, 0, 0}).SetEnabled(false);
    GameObject& parent = engine.CreateObject("parent");
    Sprite("child", {0, 0, 0}, "white", &parent);
    parent.SetActive(false);
    // A sprite renderer with an empty picture name draws nothing. A draw item added by hand with
    // an empty name is a solid rectangle instead, as the overlay test below relies on.
    Sprite("blank", {0, 0, 0}, "");
    engine.Step(kDt);
    render.BuildFrame();
    ASSERT_EQ(render.lastFrame().items.size(), 1u);
    EXPECT_EQ(render.lastFrame().items[0].objectId, engine.Find("shown")->id());
}

TEST_F(RenderTest, TextMeshSizesItsFontInWorldUnits) {
    GameObject& o = engine.CreateObject("score");
    o.transform().SetPosition({-1, 0, 0});
    o.transform().SetLocalScale({2, 2, 1});
    auto& t = o.AddComponent<TextMesh>();
    t.text = "120";
    t.fontSize = 0.25f;
    t.alignment = TextAlign::Right;
    t.sortingOrder = 4;
    engine.CreateObject("empty").AddComponent<TextMesh>();
    render.BuildFrame();
    ASSERT_EQ(render.lastFrame().items.size(), 1u) << "an empty text draws nothing";
    const DrawItem& item = render.lastFrame().items[0];
    EXPECT_EQ(item.kind, DrawItem::Kind::Text);
    EXPECT_EQ(render.lastFrame().Text(item), "120");
    // 0.25 units times the object's scale of 2 times 100 pixels a unit.
    EXPECT_NEAR(item.fontSize, 50, 1e-3f);
    EXPECT_EQ(item.align, TextAlign::Right);
    // The item keeps the object's own point, 360 - 100, whatever the alignment; shifting the text
    // to the left of it is left to the drawing step.
    EXPECT_NEAR(item.center.x, 260, 1e-3f);
    EXPECT_EQ(item.order, 4);
}

TEST_F(RenderTest, ContentSetsRendererFields) {
    content.Write("templates/look.json", R"({"format": 1, "templates": {
      "Look": {"components": [
        {"type": "SpriteRenderer", "sprite": "ring", "size": [2, 0.5], "color": "#ff000080",
         "sortingOrder": 3, "flipX": true},
        {"type": "TextMesh", "text": "hi", "fontSize": 0.75, "color": [0, 1, 0], "alignment": "left",
         "sortingOrder": 2}]}}})");
    // Templates are read from disk here, so the file has to be written first.
    engine.content().Load();
    GameObject* o = engine.Instantiate("Look");
    ASSERT_NE(o, nullptr);
    auto* s = o->GetComponent<SpriteRenderer>();
    auto* t = o->GetComponent<TextMesh>();
    ASSERT_TRUE(s && t);
    EXPECT_EQ(s->sprite, "ring");
    EXPECT_EQ(s->size, (Vector2{2, 0.5f}));
    // The last two hex digits are alpha, 0x80 = 128. The text's colour below is given as three
    // numbers and gets an alpha of 1.
    EXPECT_NEAR(s->color.a, 128 / 255.0f, 1e-3f);
    EXPECT_EQ(s->sortingOrder, 3);
    EXPECT_TRUE(s->flipX);
    EXPECT_EQ(t->text, "hi");
    EXPECT_FLOAT_EQ(t->fontSize, 0.75f);
    EXPECT_EQ(t->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(t->alignment, TextAlign::Left);
    EXPECT_EQ(t->sortingOrder, 2);
}

TEST(PicturesTest, LibraryHasItsPlainShapesAndPaintsEachOnce) {
    Pictures pictures;
    const std::vector<std::string> expected{"white", "circle", "ring", "rounded_rect", "star", "arrow", "glow", "spark"};
    const std::vector<std::string> names = Pictures::Names();
    // Guards the range below from running past the end. Only the first eight names are compared,
    // since painters registered by another test in the same process may follow them.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(expected.size())), expected);
    for (const auto& name : expected) {
        SCOPED_TRACE(name);
        const Picture* p = pictures.Find(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, name);
        EXPECT_GE(p->width(), 32);
        // Level 0 is the full picture at four bytes a pixel; each later level is a halved copy,
        // which is why level 1 must be half as wide.
        EXPECT_EQ(p->levels[0].rgba.size(), static_cast<size_t>(p->width()) * p->height() * 4);
        ASSERT_GT(p->levels.size(), 1u);
        EXPECT_EQ(p->levels[1].width, p->width() / 2);
    }
    EXPECT_EQ(pictures.Find("nope"), nullptr);
    EXPECT_FALSE(Pictures::Has("nope"));
    EXPECT_EQ(pictures.Find("circle"), pictures.Find("circle")) << "painted once";
}

// A game folder's painter joins the library by name, is painted with its halved copies,
// and cannot take over a name the library already has.
TEST(PicturesTest, RegisteredPaintersAreFoundByName) {
    auto green = [](float, float, float, int) { return PaintedPixel{0, 1, 0, 1}; };
    // Registration is on the class, not on one library object, so this name stays for later tests
    // in the process. The last number is the height, which may differ from the width.
    Pictures::Register({"test_green", 64, green, 0, 16});
    Pictures::Register({"circle", 16, green});
    Pictures::Register({"test_broken", 0, green});
    Pictures pictures;
    ASSERT_TRUE(Pictures::Has("test_green"));
    const Picture* p = pictures.Find("test_green");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width(), 64);
    EXPECT_EQ(p->height(), 16);
    // The halving goes 64x16, 32x8, 16x4 and then stops.
    EXPECT_EQ(p->levels.back().height, 4) << "halved down to the smallest useful size";
    // Red is in the highest byte and alpha in the lowest, so opaque green reads 00ff00ff.
    EXPECT_EQ(p->levels.front().Pixel(10, 10), 0x00ff00ffu);
    EXPECT_EQ(pictures.Find("circle")->width(), 128) << "the first painter of a name stays";
    EXPECT_FALSE(Pictures::Has("test_broken")) << "a picture without pixels is not added";
}

TEST_F(RenderTest, UnknownPictureWarnsOncePerName) {
    Sprite("a", {0, 0, 0}, "no_such_picture");
    Sprite("b", {1, 0, 0}, "no_such_picture");
    Sprite("c", {2, 0, 0}, "circle");
    render.BuildFrame();
    render.BuildFrame();
    // Two sprites over two frames ask for the missing picture four times, yet it is logged once;
    // otherwise a bad name would fill the log frame after frame.
    EXPECT_EQ(engine.log().Count("no_such_picture"), 1u);
    EXPECT_EQ(engine.log().Count("circle"), 0u);
}

TEST_F(RenderTest, OffscreenFrameShowsSpritesOverTheBackground) {
    UseScreen({180, 320});  // 25 pixels a unit
    render.background = {0, 0, 1, 1};
    auto& red = Sprite("red", {-2, 3, 0});  // centre (40, 85), 50 pixels wide
    red.size = {2, 2};
    red.color = {1, 0, 0, 1};
    auto& covered = Sprite("covered", {2, -3, 1});
    covered.color = {0, 1, 0, 1};
    auto& over = Sprite("over", {2, -3, 0});  // nearer, so drawn on top
    over.color = {1, 1, 0, 1};
    // A missing picture is painted in magenta, not skipped, so the mistake can be seen. The probe
    // for it is at (140, 85).
    auto& unknown = Sprite("unknown", {2, 3, 0}, "missing");
    unknown.size = {1.2f, 1.2f};

    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
    ASSERT_EQ(rgba.size(), 180u * 320 * 4);
    EXPECT_EQ(Rgb(rgba, 180, 40, 85), 0xff0000u);
    // The red square reaches 25 pixels from its centre: 22 is still inside and 28 is clear of it,
    // leaving a few pixels for a soft edge.
    EXPECT_EQ(Rgb(rgba, 180, 40 + 22, 85 - 22), 0xff0000u);
    EXPECT_EQ(Rgb(rgba, 180, 40 + 28, 85), 0x0000ffu) << "just outside the sprite";
    EXPECT_EQ(Rgb(rgba, 180, 140, 235), 0xffff00u);
    EXPECT_EQ(Rgb(rgba, 180, 140, 85), 0xff00ffu);
    EXPECT_EQ(Rgb(rgba, 180, 90, 300), 0x0000ffu);
    EXPECT_EQ(rgba[3], 255);
}

// Big stretched copies are kept eight at most; the ninth runs the queued copies first. Those
// include ones SDL draws (a turned one here), which tint the page they draw from: the big
// copy that follows must still come out in its own colour.
TEST_F(RenderTest, ABigStretchedCopyAfterTheQueueRanKeepsItsColour) {
    UseScreen({800, 800});
    render.orthographicSize = 4;  // 100 pixels a unit
    render.background = Color::Black();
    for (int k = 0; k < 8; ++k) {
        // Falling depths draw these in turn, farthest first. They are 520 to 590 pixels wide, so
        // no two can share a stretched copy.
        auto& big = Sprite("big" + std::to_string(k), {0, 0, 9.0f - 0.1f * static_cast<float>(k)});
        big.size = {5.2f + 0.1f * static_cast<float>(k), 5.2f};  // each over 512 pixels, each its own size
        big.color = {0, 0.5f, 0, 1};
    }
    // Depth 5 puts this between the eight big ones and the last, so it is waiting in the queue
    // when the ninth copy is needed.
    auto& turned = Sprite("turned", {3.5f, 3.5f, 5});
    turned.size = {0.3f, 0.3f};
    turned.color = {1, 0, 0, 1};
    turned.transform().SetEulerAngles({0, 0, 30});
    auto& last = Sprite("last", {0, 0, 4});
    last.size = {6.6f, 6.6f};
    last.color = {0, 0, 1, 1};

    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
    EXPECT_EQ(Rgb(rgba, 800, 400, 400), 0x0000ffu);
    // The last sprite covers 70 to 730 both ways while the widest of the others begins at 105, so
    // this pixel can only come from the last. A red tint left on the page would take the blue out
    // of it.
    EXPECT_EQ(Rgb(rgba, 800, 100, 700), 0x0000ffu);
}

TEST_F(RenderTest, OffscreenMirrorsRotatesAndClips) {
    UseScreen({100, 100});
    render.orthographicSize = 1;  // 50 pixels a unit; the middle is (50, 50)
    render.background = Color::Black();
    // Probes on one side of the arrow's head, and where the same side of its tail would be.
    struct Case {
        bool flipX;
        float angle;
        int headX, headY, tailX, tailY;
    };
    // The first row's probes are moved the way the arrow is. Mirroring about x = 50 turns 60 into
    // 40 and 27 into 73. A quarter turn anticlockwise takes the head probe, 10 right and 15 up of
    // the middle, to 15 left and 10 up: (35, 40).
    const Case cases[] = {{false, 0, 60, 35, 27, 35},
                          {true, 0, 40, 35, 73, 35},
                          {false, 90, 35, 40, 35, 72},
                          {false, -90, 65, 60, 65, 27}};
    auto& arrow = Sprite("arrow", {0, 0, 0}, "arrow");
    arrow.size = {1.8f, 1.8f};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flipX) + " " + std::to_string(c.angle));
        arrow.flipX = c.flipX;
        arrow.transform().SetEulerAngles({0, 0, c.angle});
        std::vector<uint8_t> rgba;
        std::string why;
        ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
        EXPECT_EQ(Rgb(rgba, 100, c.headX, c.headY), 0xffffffu);
        EXPECT_EQ(Rgb(rgba, 100, c.tailX, c.tailY), 0u);
    }

    // Hidden so that only the overlay can light the two probes below.
    arrow.gameObject().SetActive(false);
    render.AddOverlay([](DrawList& list) {
        DrawItem item;
        item.center = {50, 50};
        item.size = {80, 80};
        item.color = {0, 1, 0, 1};
        item.layer = 1;
        item.clipped = true;
        // The square spans 10 to 90 across and the clip ends at 50, so x = 30 is kept and x = 70
        // is cut.
        item.clip = {0, 0, 50, 100};
        list.Add(item);
    });
    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
    EXPECT_EQ(Rgb(rgba, 100, 30, 50), 0x00ff00u) << "an empty picture name is a solid rectangle";
    EXPECT_EQ(Rgb(rgba, 100, 70, 50), 0u) << "clipped away";
}

TEST_F(RenderTest, OffscreenTextAndAMissingFont) {
    UseScreen({200, 100});
    render.orthographicSize = 1;  // 50 pixels a unit
    render.background = Color::Black();
    auto& t = engine.CreateObject("label").AddComponent<TextMesh>();
    t.text = "MMMM";
    t.fontSize = 0.6f;
    t.color = {1, 1, 0, 1};
    // Counts the pixels that aren't black in columns x0 up to but not including x1, over the full
    // height. It works only because the background is black.
    auto litPixels = [&](std::vector<uint8_t>& rgba, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = x0; x < x1; ++x)
                if (Rgb(rgba, 200, x, y) != 0) ++n;
        return n;
    };
    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
    // The default alignment centres the text on x = 100, so the band from 70 to 130 must be well
    // filled. Only a lower bound is asked, as the exact count depends on the font.
    EXPECT_GT(litPixels(rgba, 70, 130), 300);
    EXPECT_EQ(Rgb(rgba, 200, 5, 50), 0u);

    t.alignment = TextAlign::Left;  // starts at the middle
    ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
    // Stopping at 95 leaves five pixels for a glyph that reaches slightly left of its starting
    // point.
    EXPECT_EQ(litPixels(rgba, 0, 95), 0);
    EXPECT_GT(litPixels(rgba, 100, 200), 300);

    // Text was already drawn with a working font, so this also checks that a changed path takes
    // effect. The frame still succeeds, without its text, and the log names the path.
    render.fontPath = "/nonexistent/font.ttf";
    ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
    EXPECT_EQ(litPixels(rgba, 0, 200), 0);
    EXPECT_TRUE(engine.log().Contains("/nonexistent/font.ttf"));
}

TEST_F(RenderTest, ScreenshotWritesAPngOrSaysWhyNot) {
    UseScreen({90, 160});
    Sprite("m", {0, 0, 0}, "circle");
    TempDir out;
    std::string why;
    std::string path = (out.path() / "shot.png").string();
    ASSERT_TRUE(render.SaveScreenshot(path, why)) << why;
    std::string png = out.Read("shot.png");
    // The size fields read below end at byte 24, so a shorter file has to stop the test here.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores numbers with the highest byte first. The cast to uint8_t comes before widening
    // because char may be signed, and a byte of 0x80 or more would otherwise spread ones through
    // the upper bits.
    auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8 | static_cast<uint8_t>(png[at + 3]);
    };
    // Width and height open the header chunk's data: 8 bytes of signature, 4 of length and 4 of
    // chunk type put them at 16 and 20.
    EXPECT_EQ(be32(16), 90u);
    EXPECT_EQ(be32(20), 160u);

    EXPECT_FALSE(render.SaveScreenshot((out.path() / "no/such/folder/shot.png").string(), why));
    EXPECT_NE(why.find("does not exist"), std::string::npos) << why;
    // Cleared so that the next check can't pass on the message left by the failure before it.
    why.clear();
    EXPECT_FALSE(render.SaveScreenshot(out.path().string(), why)) << "a folder is not a file";
    EXPECT_NE(why.find(out.path().string()), std::string::npos) << why;
}

TEST_F(RenderTest, MeasuresTextForLayout) {
    Vector2 shortText = render.MeasureText("Hi", 32);
    Vector2 longText = render.MeasureText("Hi there, marbles", 32);
    Vector2 bigger = render.MeasureText("Hi there, marbles", 64);
    EXPECT_GT(shortText.x, 10);
    EXPECT_GT(longText.x, 3 * shortText.x);
    // Doubling the font size should double the width, but glyph widths need not scale exactly,
    // hence the wide tolerance.
    EXPECT_NEAR(bigger.x / longText.x, 2.0f, 0.15f);
    EXPECT_GT(longText.y, 20);
    EXPECT_EQ(render.MeasureText("", 32).x, 0);
    render.fontPath = "/no/such/font.ttf";
    // A new system has not loaded a font yet, so it can't measure with one the fixture's system
    // already has. Both write to the same engine's log.
    RenderSystem fresh(engine);
    fresh.fontPath = "/no/such/font.ttf";
    EXPECT_EQ(fresh.MeasureText("Hi", 32).x, 0) << "no font: nothing measured, no crash";
    EXPECT_TRUE(engine.log().Contains("cannot be opened"));
}

TEST_F(RenderTest, UprightSpritesIgnoreTheirObjectsRotation) {
    SpriteRenderer& turned = Sprite("turned", {0, 0, 0}, "circle");
    SpriteRenderer& lit = Sprite("lit", {1, 0, 0}, "circle");
    lit.upright = true;
    lit.look.rotation = 15;  // an animation may still turn it
    for (SpriteRenderer* s : {&turned, &lit}) s->transform().SetEulerAngles({0, 0, 90});
    render.BuildFrame();
    // The plain sprite follows its object's 90 degrees; the upright one drops them and keeps only
    // the 15 from its look.
    EXPECT_NEAR(ItemOf(turned.gameObject())->rotation, -90, 1e-3);
    EXPECT_NEAR(ItemOf(lit.gameObject())->rotation, -15, 1e-3);
}

TEST_F(RenderTest, StretchedPanelsKeepRoundCorners) {
    // A wide panel and a tall one: with corners kept, both have the same corner radius,
    // so a point just inside each corner along the diagonal is clear in both.
    render.background = Color::Black();
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto panel = [&](const std::string& name, Vector2 centre, Vector2 size, bool keep) {
        GameObject& o = engine.CreateObject(name, &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        // Callers give the centre in screen pixels with y down; the canvas wants an offset from
        // its middle with y up. The wide panel's (360, 200) becomes (0, 440), and its top-left
        // corner lies at (60, 150).
        rt.anchoredPosition = {centre.x - 360, 640 - centre.y};
        rt.sizeDelta = size;
        auto& img = o.AddComponent<UIImage>();
        img.sprite = "rounded_rect";
        img.keepCorners = keep;
    };
    panel("wide", {360, 200}, {600, 100}, true);
    panel("tall", {200, 800}, {100, 600}, true);
    panel("squashed", {560, 800}, {100, 600}, false);
    engine.Step(kDt);
    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(render.RenderOffscreen(rgba, why)) << why;
    // Looks at the blue byte alone and splits at half, so a soft edge pixel counts as whichever
    // side covers more of it.
    auto lit = [&](int x, int y) { return (Rgb(rgba, 720, x, y) & 0xFF) > 128; };
    // Top-left corners, 3 px in along the diagonal: outside the rounding.
    EXPECT_FALSE(lit(60 + 3, 150 + 3));
    EXPECT_FALSE(lit(150 + 3, 500 + 3));
    // The middle of each edge is filled.
    EXPECT_TRUE(lit(360, 150 + 4));
    EXPECT_TRUE(lit(150 + 4, 800));
    // Stretched whole, the tall panel's corner reaches far down its side.
    EXPECT_FALSE(lit(510 + 3, 500 + 30));
    // The same spot on the panel with kept corners is filled, so the dark pixel above comes from
    // the stretching and not from the shape itself.
    EXPECT_TRUE(lit(150 + 3, 500 + 30));
}

// The sort must give exactly the order of a stable sort by layer, order and depth
// (farther first), whatever shape the list comes in.
TEST(DrawListSort, MatchesAStableSortByLayerOrderAndDepth) {
    struct Case {
        const char* what;
        int items, layers, orders;
        std::vector<float> depths;
        bool grouped;  // items of one layer and order come together
    };
    const Case cases[] = {
        {"already in order", 300, 1, 1, {0}, true},
        {"groups in order, depths shuffled", 300, 2, 3, {0, 5, -3, 2.5f}, true},
        {"groups interleaved", 500, 3, 4, {0}, false},
        {"interleaved, both zeros and other depths", 500, 4, 5, {0, -0.0f, 1, -1, 7}, false},
        {"negative layers and orders", 200, 5, 6, {0, 3}, false},
        {"more groups than buckets", 900, 3, 40, {0, 1, -2}, false},
    };
    for (const Case& c : cases) {
        // A fixed seed gives the same lists on each run, so a failure can be repeated.
        RandomSource rnd(7);
        DrawList list;
        for (int i = 0; i < c.items; ++i) {
            DrawItem item;
            // Grouped lists rise evenly through the groups: with 300 items and 2 * 3 groups, items
            // 0 to 49 are group 0 and 50 to 99 group 1. Otherwise each item draws its group at
            // random.
            int group = c.grouped ? i * c.layers * c.orders / c.items : rnd.Range(0, c.layers * c.orders);
            // Splits the group number into layer and order, then shifts both so that some are
            // negative. With 3 layers and 4 orders, group 7 gives layer 7 / 4 - 1 = 0 and order 3
            // - 2 = 1.
            item.layer = group / c.orders - c.layers / 2;
            item.order = group % c.orders - c.orders / 2;
            item.depth = c.depths[static_cast<size_t>(rnd.Range(0, static_cast<int>(c.depths.size())))];
            // The place in the unsorted list serves as the id, so items that tie on all keys still
            // show whether they swapped.
            item.objectId = static_cast<uint64_t>(i);
            list.Add(item);
        }
        // Copied before Sort, which reorders the list in place.
        std::vector<DrawItem> want = list.items;
        std::stable_sort(want.begin(), want.end(), [](const DrawItem& x, const DrawItem& y) {
            if (x.layer != y.layer) return x.layer < y.layer;
            if (x.order != y.order) return x.order < y.order;
            // 0 and -0.0 compare equal here, so they must stay in the order they came. A sort
            // keyed on the raw bits of the float would separate them.
            return x.depth > y.depth;
        });
        list.Sort();
        ASSERT_EQ(list.items.size(), want.size()) << c.what;
        std::vector<uint64_t> got, expected;
        for (size_t i = 0; i < want.size(); ++i) {
            got.push_back(list.items[i].objectId);
            expected.push_back(want[i].objectId);
        }
        EXPECT_EQ(got, expected) << c.what;
    }
}

// The renderers are kept in a list between frames; every way one comes or goes shows in
// the next frame, in the same order as a walk over the objects would give.
TEST_F(RenderTest, TheRendererListFollowsComponentsAndObjects) {
    SpriteRenderer& a = Sprite("a", {0, 0, 0});
    Sprite("b", {0, 0, 0});
    // Builds a new frame on each call and names its items in drawing order. An object with two
    // renderers appears twice.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& item : render.BuildFrame().items)
            for (GameObject* o : engine.AllObjects())
                if (o->id() == item.objectId) out.push_back(o->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));

    // A renderer added later to an older object draws in that object's place.
    GameObject& bare = engine.CreateObject("bare");
    Sprite("c", {0, 0, 0});
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    bare.AddComponent<SpriteRenderer>().sprite = "white";
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "bare", "c"}));
    // The second renderer lands beside the first, before "b", although it is the newest: the
    // object's place decides, not the component's age.
    a.gameObject().AddComponent<SpriteRenderer>().sprite = "white";
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "a", "b", "bare", "c"}));

    // Gone at once when destroyed, before the memory goes at the frame's end.
    engine.Destroy(&a);
    // Only the first renderer was destroyed. The object lives on and still draws through its
    // second one.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "bare", "c"}));
    engine.Destroy(engine.Find("b"));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "bare", "c"}));
    // Memory of the destroyed renderers goes here; the frame built next must no longer reach them
    // through the kept list.
    engine.Step(kDt);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "bare", "c"}));
    // Switched off and on, and an object made inside a frame.
    bare.SetActive(false);
    engine.Find("c")->GetComponent<SpriteRenderer>()->SetEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
    bare.SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "bare"}));
    Sprite("d", {0, 0, 0});
    engine.Step(kDt);
    // "c" is still switched off, and "bare" keeps its old place after being off and on.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "bare", "d"}));
}

// A sprite's angle on screen is kept between frames; a turn of the sprite or of anything
// above it must still reach the next frame.
TEST_F(RenderTest, AKeptAngleFollowsTurnsHereAndAbove) {
    GameObject& holder = engine.CreateObject("holder");
    SpriteRenderer& s = Sprite("s", {0, 0, 0}, "white", &holder);
    // The first frame fills the kept angle, so the later turns really test that a stale one is
    // dropped.
    render.BuildFrame();
    EXPECT_NEAR(ItemOf(s.gameObject())->rotation, 0, 1e-3);
    holder.transform().SetEulerAngles({0, 0, 30});
    render.BuildFrame();
    EXPECT_NEAR(ItemOf(s.gameObject())->rotation, -30, 1e-3);
    s.transform().SetLocalEulerAngles({0, 0, 15});
    render.BuildFrame();
    // The parent's 30 and the sprite's own 15 add up, negated for the screen.
    EXPECT_NEAR(ItemOf(s.gameObject())->rotation, -45, 1e-3);
    GameObject& other = engine.CreateObject("other");
    other.transform().SetEulerAngles({0, 0, -90});
    // With false the sprite keeps its local 15 degrees under the new parent, so it ends at -90 +
    // 15 = -75. Keeping the world angle would have left it at 45.
    s.transform().SetParent(&other.transform(), false);
    render.BuildFrame();
    EXPECT_NEAR(ItemOf(s.gameObject())->rotation, -285, 1e-3) << "-75 degrees, read as 285";
}
