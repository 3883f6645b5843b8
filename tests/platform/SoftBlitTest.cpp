// Our own pixel loops against SDL's software blitters: the same sums, bit for bit, and a
// whole frame drawn by them (with what opaque panels hide left out) the same as SDL draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/Backend.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/sdl/Rasterizer.h"
#include "platform/sdl/SoftBlit.h"
#include "support/TempDir.h"

using namespace platform;
namespace soft = platform::sdl::soft;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

SurfacePtr Image(int w, int h, const std::vector<uint32_t>& pixels) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, &pixels[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
    return s;
}

uint32_t At(const SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4);
}

// Sources with every kind of alpha a picture has: clear, opaque and in between, in runs
// and alone, so the four-at-a-time paths and the one-at-a-time ends all run.
std::vector<uint32_t> Source(int w, int h, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < p.size(); ++i) {
        uint32_t v = random() & 0xffffffu;
        switch ((i / 5 + random() % 2) % 4) {
            case 0: v |= 0u; break;            // clear
            case 1: v |= 0xff000000u; break;   // opaque
            default: v |= (random() & 0xffu) << 24;
        }
        p[i] = v;
    }
    return p;
}

TEST(SoftBlit, RowsBlendAsSdlsBlitterDoes) {
    struct Case {
        const char* what;
        soft::Tint tint;
        int width;
    };
    const Case cases[] = {
        {"untinted", {}, 37},
        {"untinted, four at a time only", {}, 64},
        {"coloured", {200, 100, 50, 255}, 37},
        {"faded", {255, 255, 255, 128}, 37},
        {"coloured and faded", {30, 250, 140, 77}, 37},
        {"a single pixel", {10, 20, 30, 200}, 1},
    };
    constexpr int kRows = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> src = Source(c.width, kRows, 7), under = Source(c.width, kRows, 8);
        SurfacePtr from = Image(c.width, kRows, src), want = Image(c.width, kRows, under);
        SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(from.get(), c.tint.r, c.tint.g, c.tint.b);
        SDL_SetSurfaceAlphaMod(from.get(), c.tint.a);
        ASSERT_EQ(SDL_BlitSurface(from.get(), nullptr, want.get(), nullptr), 0) << SDL_GetError();

        std::vector<uint32_t> got = under, mirrored = under;
        for (int y = 0; y < kRows; ++y) {
            const size_t row = static_cast<size_t>(y) * c.width;
            soft::BlendRow(&got[row], &src[row], c.width, c.tint);
            // Read right to left from the source reversed: the same row again.
            std::vector<uint32_t> reversed(src.begin() + static_cast<std::ptrdiff_t>(row),
                                           src.begin() + static_cast<std::ptrdiff_t>(row + c.width));
            std::reverse(reversed.begin(), reversed.end());
            soft::BlendRowMirrored(&mirrored[row], &reversed.back(), c.width, c.tint);
        }
        int differ = 0;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t sdl = At(want.get(), x, y), ours = got[static_cast<size_t>(y) * c.width + x];
                if (sdl != ours && differ++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": SDL " << std::hex << sdl << ", ours " << ours;
                EXPECT_EQ(mirrored[static_cast<size_t>(y) * c.width + x], ours);
            }
        EXPECT_EQ(differ, 0);
    }
}

TEST(SoftBlit, FillsBlendAsSdlsRendererDoes) {
    const soft::Tint colours[] = {{30, 60, 90, 100}, {255, 255, 255, 1}, {0, 0, 0, 254}, {12, 200, 7, 255}};
    constexpr int kW = 19, kH = 6;
    for (const soft::Tint& c : colours) {
        SCOPED_TRACE(std::to_string(c.a));
        const std::vector<uint32_t> under = Source(kW, kH, 3);
        SurfacePtr want = Image(kW, kH, under);
        {
            std::unique_ptr<SDL_Renderer, RendererDeleter> r(SDL_CreateSoftwareRenderer(want.get()));
            ASSERT_TRUE(r) << SDL_GetError();
            SDL_SetRenderDrawBlendMode(r.get(), SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r.get(), c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(r.get(), nullptr);
            SDL_RenderFlush(r.get());
        }
        std::vector<uint32_t> got = under;
        for (int y = 0; y < kH; ++y) soft::FillRow(&got[static_cast<size_t>(y) * kW], kW, c);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) ASSERT_EQ(got[static_cast<size_t>(y) * kW + x], At(want.get(), x, y)) << x << "," << y;
    }
}

// One list drawn twice onto 240 x 320: by SDL alone, and by our loops into the surface.
struct FrameTest : ::testing::Test {
    Engine engine{{.echoLog = false}};
    Engine other{{.echoLog = false}};  // a second picture library, painted afresh
    Engine* drawWith = &engine;
    DrawList list;

    FrameTest() {
        list.screen = {240, 320};
        list.background = {0.1f, 0.2f, 0.3f, 1};
    }
    DrawItem& Add(std::string_view picture, Vector2 center, Vector2 size, Color color) {
        DrawItem item;
        item.picture = Pictures::Id(picture);
        item.center = center;
        item.size = size;
        item.color = color;
        list.Add(item);
        return list.items.back();
    }
    void AddText(Vector2 center, decltype(DrawItem::fontSize) fontSize, Color color, const std::string& words) {
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.center = center;
        text.fontSize = fontSize;
        text.color = color;
        list.AddText(text, words);
    }
    std::vector<uint32_t> Draw(bool ours, sdl::Rasterizer::Stats& stats, bool prepared = false) {
        SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 240, 320, 32, SDL_PIXELFORMAT_ARGB8888));
        std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(target.get()));
        EXPECT_TRUE(renderer) << SDL_GetError();
        {
            auto& render = drawWith->render();
            sdl::Rasterizer rasterizer(renderer.get(), render.pictures(), render.fontPath, drawWith->log(),
                                       ours ? target.get() : nullptr);
            if (prepared) rasterizer.Prepare();
            rasterizer.Draw(list, {});
            SDL_RenderFlush(renderer.get());
            stats = rasterizer.stats();
        }
        return Pixels(target.get());
    }
    static std::vector<uint32_t> Pixels(SDL_Surface* surface) {
        std::vector<uint32_t> out(240u * 320);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x) out[static_cast<size_t>(y) * 240 + x] = At(surface, x, y);
        return out;
    }
    // Every pixel of ours as SDL's; the first few that differ are named.
    static void ExpectSamePixels(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got) {
        ASSERT_EQ(want.size(), got.size());
        int differ = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (want[i] != got[i] && differ++ < 5)
                ADD_FAILURE() << "pixel " << i % 240 << "," << i / 240 << ": SDL " << std::hex << want[i] << ", ours " << got[i];
        EXPECT_EQ(differ, 0);
    }
};

TEST_F(FrameTest, OurLoopsDrawTheFrameSdlDraws) {
    // Under the panel: hidden wholly, hidden in part, turned (SDL's own copy, kept in its
    // place among ours), mirrored, clipped; over it a faded glow and a text.
    Add("circle", {60, 80}, {40, 40}, {1, 0, 0, 1});                 // wholly under the panel
    Add("circle", {30, 60}, {70, 70}, {0, 1, 0, 0.8f});              // half under it
    Add("arrow", {120, 250}, {64, 48}, {1, 1, 1, 1}).rotation = 30;  // turned
    DrawItem& mirrored = Add("arrow", {190, 280}, {50, 50}, {0.5f, 1, 1, 1});
    std::swap(mirrored.u0, mirrored.u1);
    DrawItem& clipped = Add("star", {200, 40}, {80, 80}, {1, 1, 0, 1});
    clipped.clipped = true;
    clipped.clip = {170, 10, 40, 60};
    Add("", {120, 160}, {240, 320}, {0, 0, 0, 0.5f});          // a dim over everything
    Add("", {90, 90}, {120, 110}, {0.3f, 0.3f, 0.5f, 1});      // an opaque panel
    Add("rounded_rect", {90, 200}, {150, 60}, {1, 1, 1, 1}).sliceSize = 12;
    Add("glow", {100, 100}, {90, 90}, {1, 0.8f, 0.2f, 0.6f});
    AddText({120, 300}, 20, {1, 1, 1, 1}, "Paused 42");

    sdl::Rasterizer::Stats bySdl, byOurs;
    const std::vector<uint32_t> want = Draw(false, bySdl), got = Draw(true, byOurs);
    EXPECT_EQ(bySdl.own, 0);
    EXPECT_GT(byOurs.own, 5);
    EXPECT_GE(byOurs.covered, 1) << "the circle under the panel is left out";
    EXPECT_LT(byOurs.pixels, 240 * 320 * 3) << "and so are the parts of the dim and background the panel hides";
    ExpectSamePixels(want, got);
}

}  // namespace

namespace {
TEST_F(FrameTest, TextsThatOutgrowTheirPageMidFrameStillDrawAsSdlDraws) {
    // More texts than the page keeps: it is emptied and filled again while earlier texts'
    // copies wait to be drawn. Turned copies among them, clipped and not, keep their place.
    Add("rounded_rect", {120, 160}, {200, 280}, {0.2f, 0.3f, 0.4f, 1});
    for (int i = 0; i < static_cast<int>(sdl::Rasterizer::kTextCacheSize) + 40; ++i) {
        const Vector2 at{static_cast<float>(20 + (i * 37) % 200), static_cast<float>(10 + (i * 13) % 300)};
        AddText(at, 10, {1, 1, static_cast<float>(i % 3) / 2, 0.9f}, "t" + std::to_string(i));
        if (i % 60 == 0) {
            DrawItem& turned = Add("arrow", at, {30, 20}, {1, 0.5f, 0.5f, 1});
            turned.rotation = static_cast<float>(i);
            turned.clipped = i % 120 == 0;
            turned.clip = {at.x - 10, at.y - 10, 20, 20};
        }
    }
    sdl::Rasterizer::Stats bySdl, byOurs;
    const std::vector<uint32_t> want = Draw(false, bySdl), got = Draw(true, byOurs);
    ExpectSamePixels(want, got);
}
}  // namespace

namespace {
TEST_F(FrameTest, LaterFramesDrawOnlyWhatChangedYetShowWhatSdlDrawsAfresh) {
    // The board that stands still (the cached layer), then a marble that moves every frame,
    // as rolling ones do, so the layer keeps to the board; then what the cases change.
    for (int i = 0; i < 5; ++i) Add("rounded_rect", {24.0f + 48 * i, 300}, {40, 30}, {0.2f, 0.4f, 0.3f, 1});
    Add("circle", {20, 20}, {20, 20}, {1, 1, 1, 1});
    Add("rounded_rect", {120, 160}, {200, 220}, {0.3f, 0.3f, 0.5f, 1}).sliceSize = 16;
    Add("circle", {80, 100}, {60, 60}, {1, 0, 0, 1});
    Add("circle", {110, 110}, {60, 60}, {0, 1, 0, 0.7f});
    Add("arrow", {160, 220}, {50, 40}, {1, 1, 1, 1}).rotation = 20;
    Add("glow", {60, 240}, {70, 70}, {1, 0.8f, 0.2f, 0.6f});
    AddText({120, 30}, 18, {1, 1, 1, 1}, "Score 10");

    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 240, 320, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    auto& render = engine.render();
    sdl::Rasterizer rasterizer(renderer.get(), render.pictures(), render.fontPath, engine.log(), target.get());
    auto roll = [this] { list.items[5].center.x = list.items[5].center.x == 20 ? 23 : 20; };
    for (int i = 0; i < 3; ++i) {  // the layer made and settled
        roll();
        rasterizer.Draw(list, {});
    }

    struct Change {
        const char* what;
        void (*apply)(DrawList&);
        bool small;  // a small part of the screen to draw again
    };
    const Change changes[] = {
        {"only the rolling marble", [](DrawList&) {}, true},
        {"a marble moves", [](DrawList& l) { l.items[7].center.x += 7; }, true},
        {"a marble changes colour", [](DrawList& l) { l.items[8].color = {0, 0, 1, 0.7f}; }, true},
        {"the turned arrow turns on", [](DrawList& l) { l.items[9].rotation += 15; }, true},
        {"two marbles change places in the order", [](DrawList& l) { std::swap(l.items[7], l.items[8]); }, false},
        {"a marble goes", [](DrawList& l) { l.items[7].color.a = 0; }, true},
        {"a text changes",
         [](DrawList& l) {
             DrawItem t = l.items.back();
             l.items.pop_back();
             l.AddText(t, "Score 20");
         },
         false},
        {"the panel moves", [](DrawList& l) { l.items[6].center.y += 3; }, false},
        {"the board changes", [](DrawList& l) { l.items[0].color = {1, 1, 1, 1}; }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        roll();
        c.apply(list);
        rasterizer.Draw(list, {});
        SDL_RenderFlush(renderer.get());
        const int64_t drawn = rasterizer.stats().pixels;
        sdl::Rasterizer::Stats bySdl;
        const std::vector<uint32_t> want = Draw(false, bySdl);
        ExpectSamePixels(want, Pixels(target.get()));
        if (c.small) {
            EXPECT_LT(drawn, 240 * 320 / 2) << "only the changed part is drawn again";
        }
    }
}
}  // namespace

namespace {
TEST_F(FrameTest, TurnedCopiesOurLoopsDrawAreTheOnesSdlDraws) {
    // Turned copies of every kind the game draws: at their pictures' own size and stretched
    // (as the launcher is), mirrored, tinted and faded, clipped, near a right angle and
    // between whole pixels, over a board and one another. Our loops sample them as SDL's
    // turning does, so the frame is SDL's to the last bit.
    Add("rounded_rect", {120, 160}, {220, 300}, {0.2f, 0.4f, 0.3f, 1}).sliceSize = 12;
    struct Case {
        const char* picture;
        Vector2 center, size;
        float angle;
        Color color;
        bool mirrored, clipped;
    };
    const Case cases[] = {
        {"arrow", {60, 60}, {64, 48}, 30, {1, 1, 1, 1}, false, false},
        {"arrow", {170, 70}, {97.3f, 41.6f}, -17.5f, {1, 1, 1, 1}, false, false},
        {"star", {70, 160}, {80, 80}, 89.7f, {1, 0.5f, 0.2f, 1}, false, false},
        {"star", {160, 150}, {50.5f, 70.2f}, 135, {1, 1, 1, 0.6f}, true, false},
        {"circle", {110, 110}, {70, 70}, 200.25f, {0.3f, 1, 1, 0.8f}, false, true},
        {"glow", {120, 250}, {120, 60}, -271.4f, {1, 0.8f, 0.2f, 0.6f}, true, true},
        {"", {60, 280}, {150, 6}, 2, {1, 1, 1, 1}, false, false},
        {"arrow", {200, 270}, {30, 20}, 359.2f, {1, 1, 1, 1}, false, false},
    };
    for (const Case& c : cases) {
        DrawItem& item = Add(c.picture, c.center, c.size, c.color);
        item.rotation = c.angle;
        if (c.mirrored) std::swap(item.u0, item.u1);
        item.clipped = c.clipped;
        item.clip = {c.center.x - 20, c.center.y - 30, 50, 45};
    }
    sdl::Rasterizer::Stats bySdl, byOurs;
    const std::vector<uint32_t> want = Draw(false, bySdl), got = Draw(true, byOurs);
    EXPECT_EQ(bySdl.turned, 0);
    EXPECT_EQ(byOurs.turned, static_cast<int>(std::size(cases)));
    ExpectSamePixels(want, got);
}

TEST_F(FrameTest, ATurnedCopyThatGrowsAsItTurnsKeepsFewStretchedPictures) {
    // The aiming launcher breathes as it turns: another size every frame. What it is
    // stretched from is kept for a frame or two, not for every size it ever took, and each
    // frame is still the one SDL draws.
    Add("rounded_rect", {120, 160}, {200, 280}, {0.2f, 0.3f, 0.4f, 1});
    DrawItem& launcher = Add("arrow", {120, 200}, {80, 80}, {1, 1, 1, 1});
    launcher.rotation = 10;
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 240, 320, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    auto& render = engine.render();
    sdl::Rasterizer rasterizer(renderer.get(), render.pictures(), render.fontPath, engine.log(), target.get());
    for (int frame = 0; frame < 40; ++frame) {
        list.items[1].size = {80.0f + static_cast<float>(frame % 20), 80.0f - static_cast<float>(frame % 13)};
        list.items[1].rotation = 10.0f + 1.5f * static_cast<float>(frame);
        rasterizer.Draw(list, {});
        ASSERT_EQ(rasterizer.stats().turned, 1) << "frame " << frame;
        ASSERT_LE(rasterizer.stats().turnSources, 2) << "frame " << frame;
    }
    SDL_RenderFlush(renderer.get());
    sdl::Rasterizer::Stats bySdl;
    const std::vector<uint32_t> want = Draw(false, bySdl);
    ExpectSamePixels(want, Pixels(target.get()));
}

TEST_F(FrameTest, TheTextPageGrowsOnlyAsItsTextsNeed) {
    // A HUD's few texts take a sliver of the page; a list of many tall ones makes it grow,
    // twice as tall each time it is full, and the frame still draws as SDL draws it.
    AddText({60, 20}, 18, {1, 1, 1, 1}, "Score 10");
    AddText({180, 20}, 18, {1, 1, 0, 1}, "Level 60");
    sdl::Rasterizer::Stats few;
    Draw(true, few);
    EXPECT_EQ(few.textPageHeight, 256);
    for (int i = 0; i < 60; ++i)
        AddText({static_cast<float>(30 + (i % 4) * 60), static_cast<float>(40 + (i / 4) * 18)}, 60, {1, 1, 1, 1},
                "a longer line " + std::to_string(i));
    sdl::Rasterizer::Stats bySdl, many;
    const std::vector<uint32_t> want = Draw(false, bySdl), got = Draw(true, many);
    EXPECT_GE(many.textPageHeight, 512);
    EXPECT_LE(many.textPageHeight, 2048);
    ExpectSamePixels(want, got);
}

TEST(SoftBlit, TurnedBoxesAreWhereSdlPutsThem) {
    // The box the turned copy's pixel middles fill; right angles are SDL's own exact moves.
    struct Case {
        int w, h;
        double angle;
        float cx, cy;
        bool made;
        int x, y, boxW, boxH;
    };
    const Case cases[] = {
        {10, 4, 30, 5, 2, true, 0, -2, 10, 8},
        {10, 4, -30, 5, 2, true, 0, -2, 10, 8},
        {10, 4, 90, 5, 2, false, 0, 0, 0, 0},
        {10, 4, -180, 5, 2, false, 0, 0, 0, 0},
        {10, 4, 45, 0, 0, true, -3, 0, 10, 10},
        {0, 4, 30, 0, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        soft::Turn turn;
        EXPECT_EQ(soft::MakeTurn(c.w, c.h, c.angle, c.cx, c.cy, false, false, true, turn), c.made) << c.angle;
        if (!c.made) continue;
        EXPECT_EQ(turn.boxX, c.x) << c.angle;
        EXPECT_EQ(turn.boxY, c.y) << c.angle;
        EXPECT_EQ(turn.boxW, c.boxW) << c.angle;
        EXPECT_EQ(turn.boxH, c.boxH) << c.angle;
    }
}
}  // namespace

namespace {
TEST_F(FrameTest, TurnedCopiesLandWhereTheirBoxesSay) {
    // A long thin bar, as a rail piece is, turned at angles round the ones a path takes and
    // placed between whole pixels: the middle of what is drawn is the bar's own middle,
    // across the bar (where a rail's step would show) within a fifth of a pixel. Copies at
    // a right angle, or turned too little to move a pixel, are drawn straight: to the
    // nearest pixel.
    const std::vector<uint32_t> bare = [&] {
        sdl::Rasterizer::Stats stats;
        return Draw(true, stats);
    }();
    struct Case {
        float angle;
        Vector2 center;
        double across, along;
    };
    const Case cases[] = {{90.4f, {120.3f, 160.7f}, 0.2, 0.5},   {89.6f, {100.8f, 150.2f}, 0.2, 0.5},
                          {-90.3f, {130.5f, 170.5f}, 0.2, 0.5},  {30, {120.7f, 160.4f}, 0.2, 0.5},
                          {135, {110.2f, 140.9f}, 0.2, 0.5},     {2, {120.6f, 160.6f}, 0.2, 0.5},
                          {180.7f, {121.5f, 158.8f}, 0.2, 0.5},  {0.004f, {119.4f, 161.3f}, 0.5, 0.5},
                          {90, {119.4f, 161.3f}, 0.5, 0.5}};
    for (const Case& c : cases) {
        list.items.clear();
        Add("", c.center, {150, 6}, {1, 1, 1, 1}).rotation = c.angle;
        sdl::Rasterizer::Stats stats;
        const std::vector<uint32_t> got = Draw(true, stats);
        double sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x) {
                const size_t i = static_cast<size_t>(y) * 240 + x;
                const double under = (bare[i] >> 16) & 0xff, cover = (((got[i] >> 16) & 0xff) - under) / (255 - under);
                sum += cover;
                sx += cover * (x + 0.5);
                sy += cover * (y + 0.5);
            }
        ASSERT_GT(sum, 150 * 6 * 0.75) << "turned by " << c.angle;
        const double ex = sx / sum - c.center.x, ey = sy / sum - c.center.y;
        const double rad = c.angle * 3.14159265358979 / 180, along = ex * std::cos(rad) + ey * std::sin(rad),
                     across = -ex * std::sin(rad) + ey * std::cos(rad);
        EXPECT_LE(std::fabs(across), c.across) << "turned by " << c.angle;
        EXPECT_LE(std::fabs(along), c.along) << "turned by " << c.angle;
    }
}
TEST_F(FrameTest, APreparedAtlasPaintsOnlyWhatTheFrameShowsAndDrawsTheSame) {
    Add("circle", {60, 80}, {40, 40}, {1, 0, 0, 1});
    Add("arrow", {120, 250}, {64, 48}, {1, 1, 1, 1}).rotation = 30;
    Add("star", {200, 40}, {80, 80}, {1, 1, 0, 1});
    Add("glow", {100, 100}, {90, 90}, {1, 0.8f, 0.2f, 0.6f});
    Add("ring", {150, 150}, {60, 60}, {1, 1, 1, 0});  // wholly clear: never shown
    sdl::Rasterizer::Stats plain, prepared;
    const std::vector<uint32_t> want = Draw(true, plain);
    drawWith = &other;
    const std::vector<uint32_t> got = Draw(true, prepared, true);
    ExpectSamePixels(want, got);
    Pictures& pictures = other.render().pictures();
    for (const char* shown : {"circle", "arrow", "star", "glow"}) EXPECT_TRUE(pictures.Painted(Pictures::Id(shown))) << shown;
    for (const char* unseen : {"ring", "spark", "rounded_rect"}) EXPECT_FALSE(pictures.Painted(Pictures::Id(unseen))) << unseen;
}

// An artist's picture, 20 reference pixels across: a disc with a crisp rim and a gradient,
// so a copy drawn at one scale and stretched differs from one drawn at the next.
const char* const kRescaled = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="100%">
    <stop offset="0%" stop-color="#FFE000"/><stop offset="100%" stop-color="#C01030"/></linearGradient></defs>
  <circle cx="10" cy="10" r="8" fill="url(#g)" stroke="#1A1A52" stroke-width="1.5"/>
  <path d="M5 10 L15 10" stroke="#FFFFFF" stroke-width="0.8"/></svg>)svg";

// After a resize the library draws its artists' pictures again at the new scale, and a
// window's rasterizer, which kept copies of the old ones, draws what a fresh one would.
TEST_F(FrameTest, AfterANewScaleTheKeptRasterizerDrawsAsAFreshOne) {
    testsupport::TempDir dir;
    PainterEntry entry;
    entry.name = "test_rescaled";
    entry.size = 20;
    entry.file = dir.Write("rescaled.svg", kRescaled).string();
    Pictures::RegisterFile(entry);
    Add("circle", {60, 60}, {40, 40}, {0.2f, 0.8f, 0.3f, 1});
    Add("test_rescaled", {120, 160}, {160, 160}, {1, 1, 1, 1});
    Pictures& pictures = engine.render().pictures();
    pictures.SetScale(1);

    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 240, 320, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    sdl::Rasterizer kept(renderer.get(), pictures, engine.render().fontPath, engine.log(), target.get());
    kept.Prepare();
    kept.Draw(list, {});
    SDL_RenderFlush(renderer.get());
    const std::vector<uint32_t> atOne = Pixels(target.get());
    ASSERT_EQ(pictures.Find("test_rescaled")->width(), 20);

    const uint32_t generation = pictures.fileGeneration();
    const Picture* circle = pictures.Find("circle");
    pictures.SetScale(8);
    EXPECT_EQ(pictures.fileGeneration(), generation + 1);
    EXPECT_EQ(pictures.Find("circle"), circle) << "a picture painted in code is kept";
    kept.Draw(list, {});
    SDL_RenderFlush(renderer.get());
    const std::vector<uint32_t> atEight = Pixels(target.get());
    EXPECT_EQ(pictures.Find("test_rescaled")->width(), 160);

    sdl::Rasterizer::Stats stats;
    EXPECT_EQ(atEight, Draw(true, stats)) << "drawn as a fresh rasterizer draws it";
    EXPECT_NE(atEight, atOne) << "from the sharper copy";
    // The same scale again changes nothing.
    pictures.SetScale(8);
    EXPECT_EQ(pictures.fileGeneration(), generation + 1);
}

// The screen's scale reaches the library at once for the first frame, and after a resize
// only once the new size has held for a quarter second.
TEST(ArtScale, FollowsTheScreenOnceANewSizeHolds) {
    testsupport::TempDir dir;
    PainterEntry entry;
    entry.name = "test_rescaled_screen";
    entry.size = 20;
    entry.file = dir.Write("rescaled.svg", kRescaled).string();
    Pictures::RegisterFile(entry);
    Engine engine({.echoLog = false});
    auto& backend = dynamic_cast<HeadlessBackend&>(engine.backend());
    Pictures& pictures = engine.render().pictures();
    backend.SetScreenSize({1080, 2340});
    engine.render().BuildFrame();
    EXPECT_FLOAT_EQ(pictures.scale(), 2340.0f / 1280);
    ASSERT_NE(pictures.Find("test_rescaled_screen"), nullptr);
    EXPECT_EQ(pictures.Find("test_rescaled_screen")->width(), 37);

    backend.SetScreenSize({720, 1280});
    for (int frame = 1; frame < 15; ++frame) {
        engine.render().BuildFrame();
        ASSERT_FLOAT_EQ(pictures.scale(), 2340.0f / 1280) << "frame " << frame;
    }
    engine.render().BuildFrame();
    EXPECT_FLOAT_EQ(pictures.scale(), 1);
    EXPECT_EQ(pictures.Find("test_rescaled_screen")->width(), 20);
    // A drag through many sizes redraws nothing until it stops.
    const uint32_t generation = pictures.fileGeneration();
    for (int frame = 0; frame < 30; ++frame) {
        backend.SetScreenSize({720.0f + static_cast<float>(frame) * 8, 1280});
        engine.render().BuildFrame();
    }
    EXPECT_EQ(pictures.fileGeneration(), generation);
}

}  // namespace
