/*
 * Drives the interface layer through its public calls: canvases and widgets are built in an engine
 * with a headless backend, pointer events are fed in, and layout rectangles, draw items, raycast
 * hits and click counts are read back. Draw items come from the last frame built, so a changed
 * widget shows there after another BuildFrame. Layout offsets are measured with y up, while screen
 * positions start at the top left with y down, and the expected numbers follow from a 720 x 1280
 * reference. Later tests load widgets from JSON templates, look components up by type, follow the
 * canvas list, and press buttons by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "platform/UIScrollRect.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;

namespace {
using support::kDt;

// The layout inputs of one widget, meant for designated initialisers; the defaults give a 100 x
// 100 box centred on its parent. At turns a screen centre into an offset from the canvas centre
// and flips y: (360, 900) becomes pos (0, -260). It assumes the parent shares the canvas centre at
// scale 1, so deeper in a tree it is right just for parents centred there.
struct Box {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 pos{}, size{100, 100};
    Vector2 scale{1, 1};
    // A point-anchored box directly under a 720x1280 canvas, by its screen centre.
    static Box At(float cx, float cy, float w, float h) { return {.pos = {cx - 360, 640 - cy}, .size = {w, h}}; }
};

// gtest builds a new fixture for each test, so objects and input state in the engine do not carry
// over from one test to the next.
struct UITest : ::testing::Test {
    Engine engine{{.echoLog = false}};

    // A canvas with a higher order draws later and is hit first, whatever the creation order.
    GameObject& MakeCanvas(const std::string& name, int order = 0) {
        GameObject& o = engine.CreateObject(name);
        o.AddComponent<Canvas>().sortingOrder = order;
        return o;
    }
    // Adds layout but no graphic, so the object draws nothing until an image or text is added.
    // Creation order matters: a later sibling draws over an earlier one and comes before it in
    // raycasts.
    GameObject& Widget(const std::string& name, GameObject& parent, const Box& b) {
        GameObject& o = engine.CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = b.anchorMin;
        rt.anchorMax = b.anchorMax;
        rt.pivot = b.pivot;
        rt.anchoredPosition = b.pos;
        rt.sizeDelta = b.size;
        // Scale goes on the transform, not into sizeDelta, so it also enlarges the children and
        // works about the pivot.
        o.transform().SetLocalScale({b.scale.x, b.scale.y, 1});
        return o;
    }
    // The image makes the widget both visible and a raycast target, since raycastTarget starts out
    // true.
    GameObject& ImageWidget(const std::string& name, GameObject& parent, const Box& b) {
        GameObject& o = Widget(name, parent, b);
        o.AddComponent<UIImage>();
        return o;
    }
    // The callback holds a reference to clicks, so the caller's counter has to stay alive for as
    // long as the button can be clicked.
    UIButton& ButtonWidget(const std::string& name, GameObject& parent, const Box& b, int& clicks) {
        GameObject& o = ImageWidget(name, parent, b);
        auto& button = o.AddComponent<UIButton>();
        button.onClick.push_back([&clicks] { ++clicks; });
        return button;
    }

    // The step after the event makes the engine handle it before the test goes on, so press, moves
    // and release fall in separate frames.
    void Down(Vector2 p) {
        engine.input().PointerDown(p);
        engine.Step(kDt);
    }
    void Move(Vector2 p) {
        engine.input().PointerMove(p);
        engine.Step(kDt);
    }
    void Up() {
        engine.input().PointerUp();
        engine.Step(kDt);
    }
    void Tap(Vector2 p) {
        Down(p);
        Up();
    }
    // Searches the last frame built, not the live objects, and gives null when the object drew
    // nothing; tests use that null as proof of hiding or culling. The pointer refers into that
    // frame's items, so look it up again after building another frame.
    const DrawItem* ItemOf(const GameObject& o) {
        for (const DrawItem& item : engine.render().lastFrame().items)
            if (item.objectId == o.id()) return &item;
        return nullptr;
    }
};

// The tolerance absorbs float rounding in the anchor and scale sums. EXPECT rather than ASSERT
// lets one wrong rectangle report all its bad sides at once.
void ExpectRect(const ScreenRect& r, const ScreenRect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-3) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3) << what;
    EXPECT_NEAR(r.w, want.w, 1e-3) << what;
    EXPECT_NEAR(r.h, want.h, 1e-3) << what;
}
}  // namespace

TEST_F(UITest, LayoutPlacesBoxesFromAnchorsPivotAndParents) {
    // Worked through: the canvas centre is (360, 640), and the offset (10, 20) moves the box
    // centre to (370, 620) because y points up. Half the size, 50 by 25, is taken off, which gives
    // the top-left corner (320, 595).
    const Box centred{.pos = {10, 20}, .size = {100, 50}};
    struct Case {
        const char* name;
        // Each box is the parent of the next, and the rectangle of the last one is checked.
        std::vector<Box> chain;  // from the canvas down
        ScreenRect want;
        // At the reference size the canvas scale is 1, so layout units equal pixels unless a case
        // sets another screen.
        Vector2 screen{720, 1280};
    };
    // With stretched anchors the size is a difference from the parent: 720 - 20 = 700 and 1280 -
    // 40 = 1240, leaving 10 and 20 at the edges. The bottom bar has its pivot on its lower edge,
    // 30 above the floor at 1250, so its top is 1250 - 80 = 1170. Scaled by 2 about a bottom-left
    // pivot at (370, 620), a 100 x 50 box grows right and up to 200 x 100, with its top at 520.
    const std::vector<Case> cases = {
        {"point anchors, centre pivot", {centred}, {320, 595, 100, 50}},
        {"stretch with inset", {{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-20, -40}}}, {10, 20, 700, 1240}},
        {"top-left pivot", {{.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .pos = {10, -10}, .size = {100, 50}}},
         {10, 10, 100, 50}},
        {"bottom bar", {{.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .pos = {0, 30}, .size = {0, 80}}},
         {0, 1170, 720, 80}},
        {"nested stretch", {centred, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-10, -10}}}, {325, 600, 90, 40}},
        {"nested right edge", {centred, {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .pivot = {1, 0.5f}, .size = {20, 20}}},
         {400, 610, 20, 20}},
        {"parent scale about its pivot",
         {{.pos = {10, 20}, .size = {100, 50}, .scale = {2, 2}}, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}},
         {270, 570, 200, 100}},
        {"own scale about a corner pivot", {{.pivot = {0, 0}, .pos = {10, 20}, .size = {100, 50}, .scale = {2, 2}}},
         {370, 520, 200, 100}},
        {"half-size screen", {centred}, {160, 297.5f, 50, 25}, {360, 640}},
    };
    auto* backend = dynamic_cast<HeadlessBackend*>(&engine.backend());
    // The screen size can be set through HeadlessBackend, so a different backend ends the test
    // here instead of crashing on a null pointer in the loop.
    ASSERT_NE(backend, nullptr);
    GameObject& canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        backend->SetScreenSize(c.screen);
        GameObject* at = &canvas;
        for (size_t i = 0; i < c.chain.size(); ++i) at = &Widget(c.name + std::to_string(i), *at, c.chain[i]);
        // No step comes between building the chain and this read, so the rectangle has to be
        // worked out from the current values and not from the last frame.
        ExpectRect(at->GetComponent<RectTransform>()->screenRect(), c.want, c.name);
        // Destroying the chain's first box takes the nested ones with it. The step lets the
        // removal finish, so that in the next round children().front() is the new chain.
        engine.Destroy(canvas.children().front().get());
        engine.Step(kDt);
    }
}

// Any screen shape: the canvas grows so the 720 x 1280 reference always fits, and one that
// keeps to the safe area puts a corner button inside the insets, in a 4:3 column when wide.
TEST_F(UITest, CanvasesExpandToTheScreenAndKeepToTheSafeArea) {
    auto* backend = dynamic_cast<HeadlessBackend*>(&engine.backend());
    ASSERT_NE(backend, nullptr);
    GameObject& plain = MakeCanvas("Plain");
    GameObject& safe = MakeCanvas("Safe");
    safe.GetComponent<Canvas>()->safeArea = true;
    // The pivot is the box's centre, so an offset of half its 40 units puts it flush in the
    // corner: at scale 1 it spans x 680 to 720 and y 0 to 40.
    const Box topRight{.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pos = {-20, -20}, .size = {40, 40}};
    const Box bottomLeft{.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pos = {20, 20}, .size = {40, 40}};
    auto* plainCorner = Widget("PlainCorner", plain, topRight).GetComponent<RectTransform>();
    auto* safeCorner = Widget("SafeCorner", safe, topRight).GetComponent<RectTransform>();
    auto* safeFoot = Widget("SafeFoot", safe, bottomLeft).GetComponent<RectTransform>();
    // The second and fourth insets are the top and the bottom, in screen pixels. The three
    // rectangles belong to the plain corner, the safe corner and the safe foot.
    struct Case {
        const char* name;
        Vector2 screen;
        ScreenInsets insets;
        float scale;
        ScreenRect plain, safe, foot;
    };
    // The scale is the smaller of width / 720 and height / 1280. The tall phone gives 1.5 against
    // about 1.83, so 40 units become 60 pixels; its safe corner drops by the 120 inset and its
    // foot ends at 2340 - 60 = 2280, with the top at 2220. In landscape the safe column is 720 * 3
    // / 4 = 540 wide, from x 370 to 910, so the corner box starts at 910 - 22.5 = 887.5.
    const Case cases[] = {
        {"design", {720, 1280}, {}, 1, {680, 0, 40, 40}, {680, 0, 40, 40}, {0, 1240, 40, 40}},
        // 20:9 with a notch and a gesture bar: the width decides the scale, 1.5.
        {"tall phone", {1080, 2340}, {0, 120, 0, 60}, 1.5f, {1020, 0, 60, 60}, {1020, 120, 60, 60}, {0, 2220, 60, 60}},
        // 3:4 tablet: the height decides, 1.6, and the canvas is 960 wide.
        {"tablet", {1536, 2048}, {}, 1.6f, {1472, 0, 64, 64}, {1472, 0, 64, 64}, {0, 1984, 64, 64}},
        // A landscape window: the safe canvas keeps to the middle 540 x 720.
        {"landscape", {1280, 720}, {}, 0.5625f, {1257.5f, 0, 22.5f, 22.5f}, {887.5f, 0, 22.5f, 22.5f}, {370, 697.5f, 22.5f, 22.5f}},
    };
    // The same widgets serve all the cases with no step between them, so a changed screen or inset
    // has to reach the rectangles at once.
    for (const Case& c : cases) {
        backend->SetScreenSize(c.screen);
        backend->safeArea = c.insets;
        EXPECT_FLOAT_EQ(plain.GetComponent<Canvas>()->scaleFactor(), c.scale) << c.name;
        ExpectRect(plainCorner->screenRect(), c.plain, std::string(c.name) + " plain");
        ExpectRect(safeCorner->screenRect(), c.safe, std::string(c.name) + " safe");
        ExpectRect(safeFoot->screenRect(), c.foot, std::string(c.name) + " foot");
    }
}

TEST_F(UITest, FillCropsPictureAndBox) {
    // Filling cuts the drawn box and the picture coordinates by the same share, so the picture is
    // cropped and not squashed. Origin 0 keeps the left or bottom part, 1 the right or top. From
    // the right at 0.25, 50 of the 200 pixels stay, x 410 to 460, with centre 435 and u from 0.75
    // to 1. The v coordinate grows downwards, so a quarter from the bottom is v 0.75 to 1.
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        Vector2 center, size;
        float u0, v0, u1, v1;
    };
    // The box spans x 260..460 and y 590..690 on screen.
    const std::vector<Case> cases = {
        {"full", FillMethod::Horizontal, 0, 1, {360, 640}, {200, 100}, 0, 0, 1, 1},
        {"from left", FillMethod::Horizontal, 0, 0.25f, {285, 640}, {50, 100}, 0, 0, 0.25f, 1},
        {"from right", FillMethod::Horizontal, 1, 0.25f, {435, 640}, {50, 100}, 0.75f, 0, 1, 1},
        {"from bottom", FillMethod::Vertical, 0, 0.25f, {360, 677.5f}, {200, 25}, 0, 0.75f, 1, 1},
        {"from top", FillMethod::Vertical, 1, 0.5f, {360, 615}, {200, 50}, 0, 0, 1, 0.5f},
        {"over one is full", FillMethod::Vertical, 0, 1.5f, {360, 640}, {200, 100}, 0, 0, 1, 1},
    };
    GameObject& bar = ImageWidget("Bar", MakeCanvas("Canvas"), Box::At(360, 640, 200, 100));
    auto* image = bar.GetComponent<UIImage>();
    image->sprite = "rounded_rect";
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        engine.render().BuildFrame();
        const DrawItem* item = ItemOf(bar);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(Pictures::Name(item->picture), "rounded_rect");
        EXPECT_NEAR(item->center.x, c.center.x, 1e-3) << c.name;
        EXPECT_NEAR(item->center.y, c.center.y, 1e-3) << c.name;
        EXPECT_NEAR(item->size.x, c.size.x, 1e-3) << c.name;
        EXPECT_NEAR(item->size.y, c.size.y, 1e-3) << c.name;
        EXPECT_NEAR(item->u0, c.u0, 1e-4) << c.name;
        EXPECT_NEAR(item->v0, c.v0, 1e-4) << c.name;
        EXPECT_NEAR(item->u1, c.u1, 1e-4) << c.name;
        EXPECT_NEAR(item->v1, c.v1, 1e-4) << c.name;
    }
    // At zero the image yields no draw item at all, rather than one of zero size.
    image->fillAmount = 0;
    engine.render().BuildFrame();
    EXPECT_EQ(ItemOf(bar), nullptr) << "an empty fill draws nothing";
}

// A click needs the press and the release over the button, with no leaving in between that turns
// into a release elsewhere. The calls build on one another: clicks stays at 1 through the refused
// cases and reaches 2 with the direct Click at the end.
TEST_F(UITest, ButtonClicksOnlyForAPressReleasedOverIt) {
    GameObject& canvas = MakeCanvas("Canvas");
    int clicks = 0;
    UIButton& button = ButtonWidget("Play", canvas, Box::At(360, 640, 200, 100), clicks);
    const Vector2 over{360, 640}, outside{360, 900};

    Tap(over);
    EXPECT_EQ(clicks, 1);

    Down(over);
    EXPECT_TRUE(button.pressed());
    // The pressed look is read from the draw item: the 200 pixel width becomes 190 and red drops
    // to 0.78.
    engine.render().BuildFrame();
    const DrawItem* item = ItemOf(button.gameObject());
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->size.x, 200 * 0.95f, 1e-3) << "a held button shrinks";
    EXPECT_NEAR(item->color.r, 0.78f, 1e-3) << "and darkens";
    Move(outside);
    EXPECT_FALSE(button.pressed()) << "the pressed look leaves with the finger";
    Up();
    EXPECT_EQ(clicks, 1) << "a drag off cancels";

    // The press picks its target when the finger goes down, so sliding onto the button later does
    // not arm it.
    Down(outside);
    Move(over);
    Up();
    EXPECT_EQ(clicks, 1) << "a press that started elsewhere is not a click";

    button.interactable = false;
    Tap(over);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.pressed());
    engine.render().BuildFrame();
    EXPECT_NEAR(ItemOf(button.gameObject())->color.a, 0.5f, 1e-3) << "a disabled button is greyed";
    // Click obeys interactable as well, and its result tells the caller whether the callbacks ran.
    EXPECT_FALSE(button.Click());

    button.interactable = true;
    button.gameObject().SetActive(false);
    Tap(over);
    EXPECT_EQ(clicks, 1) << "an inactive button takes no input";
    button.gameObject().SetActive(true);
    EXPECT_TRUE(button.Click()) << "scripts can still click it directly";
    EXPECT_EQ(clicks, 2);
}

// The list runs from front to back: canvases by descending sorting order, then later siblings
// before earlier ones.
TEST_F(UITest, RaycastFindsTopMostTargets) {
    GameObject& high = MakeCanvas("High", 5);
    GameObject& low = MakeCanvas("Low", 0);
    // The higher canvas is created first so creation order cannot explain its win.
    GameObject& top = ImageWidget("Top", high, Box::At(360, 640, 100, 100));
    // The three images are nested squares around one centre: Top spans x 310 to 410, Sibling 260
    // to 460 and Under 210 to 510. The point at x 480 therefore meets Under alone.
    GameObject& under = ImageWidget("Under", low, Box::At(360, 640, 300, 300));
    GameObject& sibling = ImageWidget("Sibling", low, Box::At(360, 640, 200, 200));
    // The label covers Under fully and comes after both images, so if text took hits it would
    // stand ahead of them in the list.
    GameObject& label = Widget("Label", low, Box::At(360, 640, 300, 300));
    label.AddComponent<UIText>().text = "hello";
    GameObject& hidden = ImageWidget("Hidden", low, Box::At(360, 640, 300, 300));
    hidden.SetActive(false);

    EXPECT_EQ(RaycastUI(engine, {360, 640}), (std::vector<GameObject*>{&top, &sibling, &under}))
        << "labels do not block, inactive objects are skipped";
    EXPECT_EQ(RaycastUI(engine, {480, 640}), (std::vector<GameObject*>{&under}));
    top.GetComponent<UIImage>()->raycastTarget = false;
    EXPECT_EQ(RaycastUI(engine, {360, 640}).front(), &sibling);
    high.GetComponent<Canvas>()->SetEnabled(false);
    // Turning the target flag back on leaves the disabled canvas as the one reason Top is missed.
    top.GetComponent<UIImage>()->raycastTarget = true;
    EXPECT_EQ(RaycastUI(engine, {360, 640}).front(), &sibling) << "a disabled canvas takes no hits";

    EXPECT_TRUE(RaycastUI(engine, {100, 100}).empty());
    // No step follows the pointer events, so the answer has to come from the pointer's current
    // position and not from the last frame.
    engine.input().PointerDown({360, 640});
    EXPECT_TRUE(IsPointerOverUI(engine));
    engine.input().PointerMove({100, 100});
    EXPECT_FALSE(IsPointerOverUI(engine));
}

TEST_F(UITest, ToggleFlipsShowsGraphicAndNotifies) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& o = ImageWidget("Sound", canvas, Box::At(360, 640, 100, 100));
    // No graphic field is set on the toggle, so the child's name is what ties this picture to it.
    GameObject& mark = ImageWidget("graphic", o, {});
    auto& toggle = o.AddComponent<UIToggle>();
    std::vector<bool> heard;
    toggle.onValueChanged.push_back([&](bool on) { heard.push_back(on); });
    // The picture is created active while the toggle starts off; the first step brings the two
    // into line.
    engine.Step(kDt);
    EXPECT_FALSE(mark.activeSelf()) << "the graphic follows the starting state";

    Tap({360, 640});
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(mark.activeSelf());
    Tap({360, 640});
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(mark.activeSelf());
    // The first call changes the state but asks for silence, and the second asks for a
    // notification but changes nothing. The list therefore still holds just the two taps.
    toggle.SetIsOn(true, false);
    toggle.SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "silent and unchanged sets do not notify";
    toggle.interactable = false;
    Tap({360, 640});
    EXPECT_TRUE(toggle.isOn);
}

TEST_F(UITest, ScrollDragMovesClampedContentAndSwallowsTheTap) {
    GameObject& canvas = MakeCanvas("Canvas");
    // A 400x400 window at the screen centre over a 1000-pixel-tall list hung from its top.
    GameObject& view = Widget("View", canvas, Box::At(360, 640, 400, 400));
    // The window covers x 160 to 560 and y 440 to 840. The content is 1000 tall, so it can travel
    // 1000 - 400 = 600, and anchoredPosition.y runs from 0 at the top of the list to 600 at its
    // end.
    auto& scroll = view.AddComponent<UIScrollRect>();
    GameObject& content = Widget("Content", view, {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 1000}});
    auto& rt = *content.GetComponent<RectTransform>();
    int clicks = 0;
    // The row's centre lies 100 below the content's top, which is screen y 440 + 100 = 540 before
    // any scrolling.
    UIButton& row = ButtonWidget("Row", content, {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pos = {0, -100}, .size = {200, 100}}, clicks);
    GameObject& far = ImageWidget("Far", content, {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .pos = {0, 50}, .size = {200, 100}});
    // With inertia off the content stays where the finger left it, so the positions below can be
    // checked exactly.
    scroll.inertia = false;
    engine.Step(kDt);
    EXPECT_NEAR(scroll.normalizedPosition().y, 1, 1e-4) << "the list starts at its top";

    const Vector2 rowCentre{360, 540};
    Down(rowCentre);
    // Four pixels stay under the distance that turns a press into a drag, while the 40 pixels of
    // the next press go beyond it. Once the drag has begun the click is lost, even when the finger
    // returns to where it started.
    Move({rowCentre.x, rowCentre.y + 4});
    Up();
    EXPECT_EQ(clicks, 1) << "a press that barely moves is still a tap";
    Down(rowCentre);
    Move({360, 500});
    EXPECT_FALSE(row.pressed()) << "a drag lets go of the button";
    Move(rowCentre);
    Up();
    EXPECT_EQ(clicks, 1) << "a drag is not a tap, even one that comes back";
    Down(rowCentre);
    Move({360, 500});
    Move({360, 240});
    Up();
    // The content moves by the finger's whole path from the press, 540 - 240 = 300, including the
    // first 40 pixels that started the drag. The normalized position is 1 at the top and 0 at the
    // end, so 300 of 600 is 0.5.
    EXPECT_NEAR(rt.anchoredPosition.y, 300, 1e-3) << "the list follows the finger";
    EXPECT_NEAR(scroll.normalizedPosition().y, 0.5f, 1e-4);

    engine.render().BuildFrame();
    const DrawItem* item = ItemOf(far);
    ASSERT_NE(item, nullptr);
    // Far's centre is now at 1390 - 300 = 1090, below the window's lower edge at 840. It still
    // yields an item, and the clip rectangle is what keeps it out of sight.
    EXPECT_TRUE(item->clipped);
    ExpectRect(item->clip, {160, 440, 400, 400}, "clipped to the window");
    // The row's centre has moved to 540 - 300 = 240, above the window's top at 440, so hits have
    // to honour the clip just as drawing does.
    EXPECT_TRUE(RaycastUI(engine, {360, 240}).empty()) << "rows scrolled out of the window take no hits";

    // This drag asks for 300 + 800 = 1100 and is held at 600; the next one asks for 600 - 700 =
    // -100 and is held at 0.
    Down({360, 800});
    Move({360, 0});
    Up();
    EXPECT_NEAR(rt.anchoredPosition.y, 600, 1e-3) << "the list stops at its bottom";
    Down({360, 500});
    Move({360, 1200});
    Up();
    EXPECT_NEAR(rt.anchoredPosition.y, 0, 1e-3) << "and at its top";

    // A quarter up from the end is (1 - 0.25) * 600 = 450.
    scroll.SetNormalizedPosition({0, 0.25f});
    EXPECT_NEAR(rt.anchoredPosition.y, 450, 1e-3);
}

TEST_F(UITest, ScrollFlingCoastsAndStopsInsideBounds) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& view = Widget("View", canvas, Box::At(360, 640, 400, 400));
    auto& scroll = view.AddComponent<UIScrollRect>();
    // The content can travel 4000 - 400 = 3600, far more than the first fling covers, so friction
    // stops that one and not the end of the list.
    GameObject& content = Widget("Content", view, {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 4000}});
    auto& rt = *content.GetComponent<RectTransform>();
    engine.Step(kDt);
    Down({360, 800});
    // Ten moves of 20 pixels, one in each frame, give the content a steady speed that it still has
    // when the finger lifts.
    for (float y = 780; y >= 600; y -= 20) Move({360, y});
    Up();
    float released = rt.anchoredPosition.y;
    float flung = scroll.velocity().y;
    EXPECT_GT(flung, 0);
    support::StepFrames(engine, 30);
    float coasted = rt.anchoredPosition.y;
    EXPECT_GT(coasted, released + 50) << "a fling keeps going";
    EXPECT_LT(scroll.velocity().y, flung * 0.5f) << "and slows down";
    support::StepFrames(engine, 600);
    // The comparison is exact, so a coasting list has to settle at zero speed and not merely creep
    // ever more slowly.
    EXPECT_EQ(scroll.velocity().y, 0) << "to a stop";
    EXPECT_GT(rt.anchoredPosition.y, coasted);
    EXPECT_LT(rt.anchoredPosition.y, 3000) << "well before the end of the list";

    // A slippery fling past the end stops at the last row.
    scroll.decelerationRate = 0.9f;
    Down({360, 830});
    for (float y = 780; y >= 450; y -= 50) Move({360, y});
    Up();
    support::StepFrames(engine, 120);
    EXPECT_EQ(scroll.velocity().y, 0) << "the end of the list takes all the speed";
    EXPECT_NEAR(rt.anchoredPosition.y, 3600, 1e-3);
    EXPECT_NEAR(scroll.normalizedPosition().y, 0, 1e-4);
}

TEST_F(UITest, ABoxWhollyOutsideItsMaskIsSkippedWithItsChildrenOnlyWhenItSaysSo) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& mask = Widget("Mask", canvas, Box::At(360, 640, 200, 200));
    mask.AddComponent<UIMask>();
    // Each box sits 260 px below the mask's middle, well outside it; its child reaches 300
    // px back up, into the mask. Only the margin tells the walk how far children may reach.
    struct Case {
        const char* name;
        // How far, in pixels here, the children may reach beyond the box; a negative value
        // promises nothing, so the children are visited anyway. The mask covers y 540 to 740 and a
        // box 875 to 925. Grown by 200 the box reaches up to 675 and overlaps the mask, while with
        // 0 it stays outside and is skipped with its child.
        float cullMargin;
        bool walked;
    };
    const Case cases[] = {
        {"NoPromise", -1, true},
        {"ChildrenWithin", 0, false},
        {"ChildrenFarOut", 200, true},
    };
    std::vector<GameObject*> children;
    for (const Case& c : cases) {
        // Box::At measures from the canvas centre; it works for a child of the mask because the
        // mask is centred on the same point.
        GameObject& box = ImageWidget(c.name, mask, Box::At(360, 900, 50, 50));
        box.GetComponent<RectTransform>()->cullMargin = c.cullMargin;
        children.push_back(&ImageWidget(std::string(c.name) + "Child", box, {.pos = {0, 300}, .size = {20, 20}}));
    }
    // A margin of 0 on a box that is inside the mask must not hide it.
    GameObject& inside = ImageWidget("Inside", mask, Box::At(360, 640, 50, 50));
    inside.GetComponent<RectTransform>()->cullMargin = 0;
    engine.Step(kDt);
    engine.render().BuildFrame();
    EXPECT_NE(ItemOf(inside), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ItemOf(*children[i]) != nullptr, cases[i].walked) << cases[i].name;
        // Drawing and raycasting have to skip the same boxes, or a child could be hit without
        // being seen. The children share this spot, so the test searches the list for its own
        // child instead of looking at the front.
        auto hits = engine.ui().Raycast({360, 600});  // where the children are
        bool hit = std::find(hits.begin(), hits.end(), children[i]) != hits.end();
        EXPECT_EQ(hit, cases[i].walked) << cases[i].name;
    }
}

// Front is created before Back, so the expected order, Backdrop first, can come from sortingOrder
// alone. Within a canvas the parent is listed before its child, which draws over it.
TEST_F(UITest, CanvasesDrawBySortingOrderAndChildrenOverParents) {
    GameObject& front = MakeCanvas("Front", 2);
    GameObject& back = MakeCanvas("Back", 0);
    GameObject& panel = ImageWidget("Panel", front, Box::At(360, 640, 400, 400));
    GameObject& title = Widget("Title", panel, {.size = {300, 60}});
    auto& text = title.AddComponent<UIText>();
    text.text = "Level 1";
    text.fontSize = 40;
    text.alignment = TextAlign::Left;
    GameObject& closed = ImageWidget("Closed", panel, {});
    closed.SetActive(false);
    GameObject& backdrop = ImageWidget("Backdrop", back, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});

    const DrawList& frame = engine.render().BuildFrame();
    std::vector<uint64_t> ids;
    for (const DrawItem& i : frame.items) ids.push_back(i.objectId);
    EXPECT_EQ(ids, (std::vector<uint64_t>{backdrop.id(), panel.id(), title.id()}));
    // The layer is one more than the canvas's sorting order: 0 gives 1 and 2 gives 3.
    EXPECT_EQ(ItemOf(backdrop)->layer, 1);
    EXPECT_EQ(ItemOf(panel)->layer, 3);
    const DrawItem* label = ItemOf(title);
    EXPECT_EQ(label->kind, DrawItem::Kind::Text);
    // An item's text is read through the frame that holds the item, so the two have to belong
    // together.
    EXPECT_EQ(frame.Text(*label), "Level 1");
    EXPECT_EQ(label->align, TextAlign::Left);
    EXPECT_FLOAT_EQ(label->fontSize, 40);

    // Half the reference size gives a canvas scale of 0.5, so 40 units of text become 20 pixels.
    dynamic_cast<HeadlessBackend&>(engine.backend()).SetScreenSize({360, 640});
    engine.render().BuildFrame();
    EXPECT_FLOAT_EQ(ItemOf(title)->fontSize, 20) << "text scales with the canvas";
}

TEST(UIContent, WidgetsBuildFromATemplate) {
    testsupport::TempDir dir;
    dir.Write("templates/hud.json", R"({"format": 1, "templates": {"Hud": {
      "components": [{"type": "Canvas", "sortingOrder": 3}],
      "children": [
        {"name": "Pause", "components": [
           {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
            "anchoredPosition": [-20, -20], "sizeDelta": [120, 120]},
           {"type": "Image", "sprite": "circle", "color": "#ff8000"},
           {"type": "Button", "pressedScale": 0.9}],
         "children": [{"name": "Label", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "II", "fontSize": 48, "alignment": "right"}]}]},
        {"name": "Power", "components": [
           {"type": "RectTransform", "sizeDelta": [300, 40]},
           {"type": "Image", "fillAmount": 0.5, "fillMethod": "vertical", "raycastTarget": false}]},
        {"name": "Music", "components": [
           {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [80, 80]},
           {"type": "Image"},
           {"type": "Toggle", "isOn": true, "graphic": "Music/Check"}],
         "children": [{"name": "Check", "active": false}]}]}}})");
    Engine engine({.contentDir = dir.path(), .echoLog = false});
    // Templates have to be loaded before Instantiate can find one by name.
    engine.content().Load();
    GameObject* hud = engine.Instantiate("Hud");
    ASSERT_NE(hud, nullptr);
    GameObject* pause = engine.Find("Pause");
    ASSERT_NE(pause, nullptr);
    // With the pivot in the top-right corner the offset of -20 is the gap to the edges: the right
    // side is at 700, the left at 700 - 120 = 580 and the top at 20.
    ExpectRect(pause->GetComponent<RectTransform>()->screenRect(), {580, 20, 120, 120}, "pause corner");
    auto* button = pause->GetComponent<UIButton>();
    EXPECT_FLOAT_EQ(button->pressedScale, 0.9f);
    int clicks = 0;
    button->onClick.push_back([&] { ++clicks; });

    engine.Step(kDt);
    // The middle of Pause. Its label is stretched over the whole button, so this also shows that
    // text lets the press through.
    engine.input().PointerDown({640, 80});
    engine.Step(kDt);
    nlohmann::json state;
    button->DumpState(state);
    EXPECT_EQ(state["pressed"], true);
    engine.input().PointerUp();
    engine.Step(kDt);
    EXPECT_EQ(clicks, 1);

    auto* toggle = engine.Find("Music")->GetComponent<UIToggle>();
    // The template writes Check as inactive while the toggle starts on, so it is up to the toggle
    // to switch the picture on.
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(engine.Find("Music/Check")) << "the graphic reference resolved and shows the state";

    const DrawList& frame = engine.render().BuildFrame();
    const DrawItem* label = nullptr;
    for (const DrawItem& i : frame.items)
        if (i.kind == DrawItem::Kind::Text) label = &i;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(frame.Text(*label), "II");
    EXPECT_EQ(label->align, TextAlign::Right);
    EXPECT_EQ(label->layer, 4);
    auto* power = engine.Find("Power")->GetComponent<UIImage>();
    EXPECT_EQ(power->fillMethod, FillMethod::Vertical);
    // Power has no offset and so covers the canvas centre, while Music sits 200 lower, at y 800 to
    // 880. The flag on Power's image is what leaves the list empty.
    EXPECT_TRUE(RaycastUI(engine, {360, 640}).empty()) << "raycastTarget false lets presses through";
    // The middle pair of #ff8000 is hex 80, or 128 of 255.
    EXPECT_NEAR(pause->GetComponent<UIImage>()->color.g, 128 / 255.0f, 1e-4);
    // Cleared so that the members written by the button do not mix with those of the image.
    state = {};
    power->DumpState(state);
    EXPECT_EQ(state["fillAmount"], 0.5);
}

// A toggle finds its picture through its field, else through a child named "graphic";
// content where neither names anything fails to load instead of showing "on" for ever.
TEST(UIContent, AToggleWhosePictureNamesNothingIsAContentError) {
    struct Case {
        const char* toggle;    // the Toggle component's fields after its type
        const char* children;  // the toggle object's children
        const char* error;     // expected in the message; empty when the content is sound
    };
    // The fallback looks at direct children: a "graphic" nested inside Box is not found. A path
    // that names nothing is an error too, even with a deeper child of that name.
    const Case cases[] = {
        {R"(, "graphic": "T/Box/Mark")", R"([{"name": "Box", "children": [{"name": "Mark"}]}])", ""},
        {"", R"([{"name": "graphic"}])", ""},
        {"", R"([{"name": "Box", "children": [{"name": "graphic"}]}])", "no child \"graphic\""},
        {"", "[]", "no child \"graphic\""},
        {R"(, "graphic": "T/graphic")", R"([{"name": "Box", "children": [{"name": "graphic"}]}])",
         "no object at path \"T/graphic\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toggle) + " " + c.children);
        testsupport::TempDir dir;
        // The toggle text starts with its own comma because it continues the component object
        // after isOn.
        dir.Write("templates/sw.json", std::string(R"({"format": 1, "templates": {"Sw": {"children": [)") +
                                           R"({"name": "T", "components": [{"type": "Toggle", "isOn": true)" +
                                           c.toggle + "}], \"children\": " + c.children + "}]}}}");
        Engine engine({.contentDir = dir.path(), .echoLog = false});
        std::string error;
        try {
            engine.content().Load();
        } catch (const ContentError& e) {
            error = e.what();
        }
        // For sound content loading is not enough: the toggle is switched off to prove that the
        // link reaches the right object.
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
            engine.Instantiate("Sw");
            engine.Step(kDt);
            auto* toggle = engine.Find("T")->GetComponent<UIToggle>();
            ASSERT_NE(toggle, nullptr);
            toggle->SetIsOn(false);
            // The reference is null when the field was left out, so the test then looks for the
            // named child itself.
            GameObject* picture = toggle->graphic.get();
            if (!picture)
                if (Transform* child = toggle->transform().Find("graphic")) picture = &child->gameObject();
            ASSERT_NE(picture, nullptr);
            EXPECT_FALSE(picture->activeSelf()) << "off hides the picture";
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

namespace {
// A game's own kinds of interface parts: a lookup of the engine's class must find them,
// a lookup of theirs must not take the engine's class for them.
class GlowCanvas : public Canvas {};
// Adds nothing to its base, so the type alone tells the two apart; a lookup that trusted a mark
// inherited from UIImage would confuse them.
class FancyImage : public UIImage {};
}  // namespace

TEST_F(UITest, ComponentLookupsByKindAgreeWithCasts) {
    GameObject& o = engine.CreateObject("o");
    EXPECT_EQ(o.GetComponent<Canvas>(), nullptr) << "nothing there yet";
    auto& glow = o.AddComponent<GlowCanvas>();
    auto& plain = o.AddComponent<Canvas>();
    // Both components fit the type Canvas, and the one added first is returned.
    EXPECT_EQ(o.GetComponent<Canvas>(), &glow) << "a subclass is a canvas";
    EXPECT_EQ(o.GetComponent<GlowCanvas>(), &glow);
    glow.SetEnabled(false);
    // Disabled components are passed over, so the plain canvas is next in line, while GetComponent
    // ignores the enabled state.
    EXPECT_EQ(o.GetEnabledComponent<Canvas>(), &plain);
    EXPECT_EQ(o.GetEnabledComponent<GlowCanvas>(), nullptr);
    // No step follows, so a lookup has to pass over a component that is marked for destruction
    // before it is really removed.
    engine.Destroy(&plain);
    EXPECT_EQ(o.GetEnabledComponent<Canvas>(), nullptr) << "a destroyed one is gone at once";
    EXPECT_EQ(o.GetComponent<Canvas>(), &glow);

    GameObject& p = engine.CreateObject("p");
    p.AddComponent<UIImage>();
    EXPECT_EQ(p.GetComponent<FancyImage>(), nullptr) << "a plain image is no fancy one";
    auto& fancy = p.AddComponent<FancyImage>();
    EXPECT_EQ(p.GetComponent<FancyImage>(), &fancy);
    EXPECT_EQ(p.GetComponent<RectTransform>(), nullptr);
    EXPECT_EQ(p.GetComponent<UIMask>(), nullptr);
}

// Canvases are kept in a list between frames: one added, switched off, switched on or
// removed shows in the next frame.
TEST_F(UITest, TheCanvasListFollowsCanvasesComingAndGoing) {
    GameObject& first = MakeCanvas("First");
    GameObject& a = ImageWidget("A", first, Box::At(100, 100, 50, 50));
    // Builds a new frame on each call without stepping the engine, so a change to a canvas has to
    // show in the list at once.
    auto drawn = [&] {
        std::vector<uint64_t> ids;
        for (const DrawItem& i : engine.render().BuildFrame().items) ids.push_back(i.objectId);
        return ids;
    };
    EXPECT_EQ(drawn(), (std::vector<uint64_t>{a.id()}));

    // A canvas added to an object that was there before, above the first.
    GameObject& host = engine.CreateObject("Host");
    GameObject& b = ImageWidget("B", host, Box::At(200, 200, 50, 50));
    EXPECT_EQ(drawn(), (std::vector<uint64_t>{a.id()})) << "no canvas above it yet";
    Canvas& second = host.AddComponent<Canvas>();
    // The order is set after the component was added and still counts: -1 puts B before A.
    second.sortingOrder = -1;
    EXPECT_EQ(drawn(), (std::vector<uint64_t>{b.id(), a.id()}));
    second.SetEnabled(false);
    EXPECT_EQ(drawn(), (std::vector<uint64_t>{a.id()}));
    second.SetEnabled(true);
    // Switches the canvas off through its object this time, where the lines above used the
    // component's own flag.
    first.SetActive(false);
    EXPECT_EQ(drawn(), (std::vector<uint64_t>{b.id()}));
    first.SetActive(true);
    // Destroys the component and leaves its object and B in place; B stops drawing because no
    // canvas is above it. The list is checked before and after the step, so the final removal must
    // not upset it either.
    engine.Destroy(&second);
    EXPECT_EQ(drawn(), (std::vector<uint64_t>{a.id()}));
    engine.Step(kDt);
    EXPECT_EQ(drawn(), (std::vector<uint64_t>{a.id()}));
    engine.Destroy(&first);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(UITest, PressFindsAButtonByNameOrPathAndTakesTheOneOnTop) {
    // The shapes of the play scene: a counter without a button under the HUD, and a dialog
    // (drawn above it) whose panel holds buttons of the same names.
    GameObject& dialogs = MakeCanvas("Dialogs", 20);
    GameObject& hud = MakeCanvas("Hud", 10);
    ImageWidget("Rubies", hud, Box::At(600, 80, 100, 50));  // a counter, no button
    int hudClose = 0, dialogRubies = 0, dialogClose = 0, otherClose = 0;
    ButtonWidget("Close", hud, Box::At(80, 80, 50, 50), hudClose);
    // Offer and Panel have no RectTransform, and the buttons below them still belong to the
    // Dialogs canvas.
    GameObject& offer = engine.CreateObject("Offer", &dialogs);
    GameObject& panel = engine.CreateObject("Panel", &offer);
    ButtonWidget("Rubies", panel, Box::At(360, 700, 200, 80), dialogRubies);
    ButtonWidget("Close", panel, Box::At(600, 400, 50, 50), dialogClose);
    GameObject& loose = engine.CreateObject("Panel");  // a root of the same name, on no canvas
    ButtonWidget("Close", loose, Box::At(80, 80, 50, 50), otherClose);

    struct Case {
        const char* name;
        // Points at the counter of the button that should be pressed, so the loop can compare
        // addresses to tell which count has to rise.
        int* clicks;  // null when the press fails
        const char* why;
    };
    const Case cases[] = {
        {"Rubies", &dialogRubies, ""},                  // the only one with a button
        {"Close", &dialogClose, ""},                    // drawn on top of the HUD's
        {"Hud/Close", &hudClose, ""},                   // a parent's name picks one
        {"Dialogs/Offer/Panel/Close", &dialogClose, ""},
        {"Panel/Close", &dialogClose, ""},              // on a canvas, so over the loose one
        {"/Panel/Close", &otherClose, ""},              // a leading "/" starts at a root
        {"/Offer/Panel/Close", nullptr, "no active object named \"/Offer/Panel/Close\""},
        {"Hud/Rubies", nullptr, "object \"Hud/Rubies\" has no Button"},
        {"Shop/Close", nullptr, "no active object named \"Shop/Close\""},
        {"Panel//Close", nullptr, "\"Panel//Close\" is not an object name or path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four counters are compared, so a press that reaches the wrong button, or two of
        // them, fails as well.
        int before[] = {hudClose, dialogRubies, dialogClose, otherClose};
        std::string why;
        EXPECT_EQ(PressButton(engine, c.name, why), c.clicks != nullptr) << why;
        EXPECT_EQ(why, c.why);
        int after[] = {hudClose, dialogRubies, dialogClose, otherClose};
        int* counts[] = {&hudClose, &dialogRubies, &dialogClose, &otherClose};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i] - before[i], counts[i] == c.clicks ? 1 : 0) << i;
    }
    // With the dialog gone the HUD's button is the one a finger reaches.
    offer.SetActive(false);
    std::string why;
    ASSERT_TRUE(PressButton(engine, "Close", why)) << why;
    // One click came from "Hud/Close" in the loop and one from this press.
    EXPECT_EQ(hudClose, 2);
}
