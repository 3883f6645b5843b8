// Every scene on the phone shapes the game supports, a tablet and a landscape window: the
// picture fills the screen (no black or blank band along an edge), the HUD covers no path,
// and a tap lands where it was aimed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chain/Paths.h"
#include "core/SphereDefs.h"
#include "level/BonusText.h"
#include "level/MainController.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UICanvas.h"
#include "platform/UIGraphic.h"
#include "platform/UIRectTransform.h"
#include "support/Harness.h"

namespace {
using platform::Vector2;
using platform::Vector3;

const Vector2 kScreens[] = {{720, 1280}, {1080, 2340}, {1170, 2532}, {1536, 2048}, {1280, 720}};

std::string Name(Vector2 s) { return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y)); }

struct Screens : ::testing::Test {
    std::unique_ptr<platform::Engine> engine = support::StartGameEngine();

    void Use(Vector2 screen) { engine->SetBackend(std::make_unique<platform::HeadlessBackend>(screen)); }
    void Open(int scene) {
        engine->LoadSceneNow(scene);
        support::StepSeconds(*engine, 0.5f);
    }

    // The share of an edge line of the frame that is a bar: black, or the clear colour
    // nothing was drawn over.
    static float BarShare(const std::vector<uint8_t>& rgba, int w, int h, bool row, int at, platform::Color clear) {
        const int n = row ? w : h;
        int bar = 0;
        auto near = [](int a, float b) { return std::abs(a - static_cast<int>(std::lround(b * 255))) <= 2; };
        for (int i = 0; i < n; ++i) {
            const size_t p = 4 * (row ? static_cast<size_t>(at) * w + i : static_cast<size_t>(i) * w + at);
            const int r = rgba[p], g = rgba[p + 1], b = rgba[p + 2];
            const bool black = r < 8 && g < 8 && b < 8;
            const bool blank = near(r, clear.r) && near(g, clear.g) && near(b, clear.b);
            bar += black || blank;
        }
        return static_cast<float>(bar) / static_cast<float>(n);
    }

    // No edge of the frame shows a band of bar: every outer row and column is mostly picture.
    void ExpectFilled(const std::string& what) {
        std::vector<uint8_t> rgba;
        std::string why;
        ASSERT_TRUE(engine->render().RenderOffscreen(rgba, why)) << why;
        const Vector2 s = engine->backend().ScreenSize();
        const int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
        const platform::Color clear = engine->render().background;
        for (int k = 0; k < 4; ++k) {
            const bool row = k < 2;
            const int at = k == 0 ? 0 : k == 1 ? h - 1 : k == 2 ? 0 : w - 1;
            EXPECT_LT(BarShare(rgba, w, h, row, at, clear), 0.5f) << what << ": the " << (row ? "row " : "column ") << at
                                                                   << " is a bar";
        }
    }
};

}  // namespace

TEST_F(Screens, EverySceneFillsEveryShape) {
    meta::LevelController::SetUnlockLevel(12);
    for (Vector2 screen : kScreens) {
        Use(screen);
        Open(0);
        ExpectFilled(Name(screen) + " home");
        Open(1);
        ExpectFilled(Name(screen) + " map");
        for (int level : {1, 25}) {
            meta::LevelController::SetCurrentLevel(level);
            Open(2);
            ExpectFilled(Name(screen) + " level " + std::to_string(level));
        }
        engine->input().KeyDown(platform::Key::Escape);
        support::StepSeconds(*engine, 1.0f);
        ASSERT_TRUE(meta::DialogController::instance && meta::DialogController::instance->IsDialogShowing()) << Name(screen);
        ExpectFilled(Name(screen) + " pause");
    }
}

// The HUD's elements as the screen shows them stay clear of every marble on every path.
TEST_F(Screens, TheHudCoversNoPath) {
    const float r = core::SphereDefs::RADIUS;
    for (Vector2 screen : kScreens)
        for (int level : {1, 5, 25, 28}) {
            Use(screen);
            meta::LevelController::SetCurrentLevel(level);
            Open(2);
            auto* paths = chain::Paths::instance;
            ASSERT_NE(paths, nullptr);
            const float ppu = engine->render().PixelsPerUnit();
            std::vector<platform::ScreenRect> hud;
            for (platform::GameObject* o : engine->AllObjects()) {
                if (!o->activeInHierarchy() || !o->GetComponent<platform::UIGraphic>()) continue;
                const platform::GameObject* at = o;
                const platform::Canvas* canvas = nullptr;
                for (; at && !(canvas = at->GetComponent<platform::Canvas>()); at = at->parent()) {
                }
                // The HUD's canvases keep to the safe area; dialogs and hints are elsewhere.
                if (canvas && canvas->safeArea && o->GetComponent<platform::RectTransform>())
                    hud.push_back(o->GetComponent<platform::RectTransform>()->screenRect());
            }
            ASSERT_GT(hud.size(), 5u) << "the HUD is there to check";
            for (const auto& w : paths->waypoints)
                for (const Vector3& p : w) {
                    const Vector2 s = engine->render().WorldToScreen(p);
                    for (const auto& b : hud) {
                        const float dx = std::max({b.x - s.x, 0.0f, s.x - (b.x + b.w)});
                        const float dy = std::max({b.y - s.y, 0.0f, s.y - (b.y + b.h)});
                        ASSERT_GE(std::hypot(dx, dy), r * ppu * 0.99f)
                            << Name(screen) << " level " << level << ": a marble at (" << p.x << ", " << p.y << ") under a HUD box at "
                            << b.x << "," << b.y;
                    }
                }
        }
}

// A tap aimed at a world point lands there, and one aimed at a button presses it.
TEST_F(Screens, TapsLandWhereAimed) {
    for (Vector2 screen : kScreens) {
        Use(screen);
        meta::LevelController::SetCurrentLevel(1);
        Open(2);
        float worst = 0;
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{-3.4f, 6.2f, 0}, Vector3{3.4f, -6.2f, 0}, Vector3{2.5f, 4.0f, 0}}) {
            const Vector3 back = engine->render().ScreenToWorld(engine->render().WorldToScreen(p));
            worst = std::max(worst, std::hypot(back.x - p.x, back.y - p.y));
        }
        EXPECT_LT(worst, 1e-4f) << Name(screen);
        // The pause button, pressed where the screen shows it.
        auto* pause = engine->Find("PauseButton");
        ASSERT_NE(pause, nullptr);
        const platform::ScreenRect b = pause->GetComponent<platform::RectTransform>()->screenRect();
        ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= screen.x && b.y + b.h <= screen.y) << Name(screen) << " on screen";
        engine->input().PointerDown({b.x + b.w / 2, b.y + b.h / 2});
        engine->Step(support::kDt);
        engine->input().PointerUp();
        support::StepSeconds(*engine, 0.5f);
        EXPECT_TRUE(meta::DialogController::instance && meta::DialogController::instance->IsDialogShowing()) << Name(screen);
    }
}

// A "+points" text from an explosion in a corner stays whole on screen, under the HUD's top
// row, while it grows and rises.
TEST_F(Screens, BonusTextsStayOnScreen) {
    for (Vector2 screen : kScreens) {
        Use(screen);
        meta::LevelController::SetCurrentLevel(1);
        Open(2);
        ASSERT_NE(level::MainController::instance, nullptr);
        const float top = engine->render().orthographicSize, side = top * screen.x / screen.y;
        level::MainController::instance->ShowScoreText({side, top, 0}, 20000);
        support::StepSeconds(*engine, 0.9f);  // near the top of its rise
        auto* text = engine->FindObjectOfType<level::BonusText>();
        ASSERT_NE(text, nullptr) << Name(screen);
        const platform::DrawList& frame = engine->render().BuildFrame();
        bool seen = false;
        for (const platform::DrawItem& item : frame.items) {
            if (frame.Text(item) != "+20000") continue;
            seen = true;
            EXPECT_GE(item.center.x - item.size.x / 2, 0) << Name(screen);
            EXPECT_LE(item.center.x + item.size.x / 2, screen.x) << Name(screen);
            // Below the HUD's top row (68 canvas pixels under the screen's top edge).
            const float row = 68 * std::min(screen.x / 720, screen.y / 1280);
            EXPECT_GE(item.center.y - item.size.y / 2, row) << Name(screen);
        }
        EXPECT_TRUE(seen) << Name(screen);
    }
}

// The home scene's demo chain and its hole are whole on every shape, with a little room to
// the sides: nothing of it is cut by the screen's edge.
TEST_F(Screens, TheHomeDemoChainStaysOnScreen) {
    for (Vector2 screen : kScreens) {
        Use(screen);
        Open(0);
        const platform::GameObject* chainRoot = engine->Find("Chain");
        ASSERT_NE(chainRoot, nullptr);
        std::vector<uint64_t> ids;
        for (const auto& child : chainRoot->children()) ids.push_back(child->id());
        ASSERT_GE(ids.size(), 9u) << "eight marbles and the hole";
        const platform::DrawList& frame = engine->render().BuildFrame();
        int drawn = 0;
        for (const platform::DrawItem& item : frame.items) {
            if (std::find(ids.begin(), ids.end(), item.objectId) == ids.end()) continue;
            ++drawn;
            const float margin = 0.01f * screen.x;
            EXPECT_GE(item.center.x - item.size.x / 2, margin) << Name(screen);
            EXPECT_LE(item.center.x + item.size.x / 2, screen.x - margin) << Name(screen);
            EXPECT_GE(item.center.y - item.size.y / 2, 0) << Name(screen);
            EXPECT_LE(item.center.y + item.size.y / 2, screen.y) << Name(screen);
        }
        EXPECT_EQ(drawn, static_cast<int>(ids.size())) << Name(screen);
    }
}
