// The items, the boosters and the ruby, painted in code:
//   "item_pause", "item_backward"  the badges of the free items, white for tinting
//   "hammer"  upright, the grip at the middle; "coin"
//   "icon_rain", "icon_backward", "icon_hammer"  the booster icons; "ruby"
#include <algorithm>
#include <cmath>

#include "chain/ChainPictures.h"
#include "level/LevelTypes.h"
#include "platform/PictureShapes.h"

namespace level {

namespace {

using Rgba = platform::PaintedPixel;
using platform::BoxDistance;
using platform::Clamp01;
using platform::Cover;
using platform::Mix;
using platform::Over;
using platform::P2;
using platform::PolygonDistance;
using platform::Rgb;
using platform::Rotate;
using platform::SegmentDistance;
using platform::Smoothstep;
using platform::White;
using platform::WithAlpha;

// Three small bombs falling on a slant, with speed lines behind them.
Rgba IconRain(float x, float y, float px, int) {
    Rgba out{0, 0, 0, 0};
    const P2 at[] = {{-0.45f, 0.42f}, {0.42f, 0.12f}, {-0.12f, -0.48f}};
    for (const P2& c : at) {
        float line = SegmentDistance(x, y, {c.x - 0.16f, c.y + 0.28f}, {c.x - 0.30f, c.y + 0.52f}) - 0.035f;
        out = Over(out, Rgba{0.75f, 0.88f, 1, 0.8f * Cover(line, px)});
    }
    for (const P2& c : at) {
        const float k = 2.6f;  // each bomb is the bomb marble at 1 / k of the size
        Rgba b = chain::PaintBomb((x - c.x) * k, (y - c.y) * k, px * k);
        out = Over(out, b);
    }
    return out;
}

// A round arrow turning back (anticlockwise), white on clear.
Rgba IconBackward(float x, float y, float px, int) {
    x = -x;  // drawn turning clockwise, shown mirrored
    const float r = 0.58f, w = 0.15f;
    float ang = std::atan2(y, x);  // the arc leaves a gap on the upper right
    float ring = std::fabs(std::hypot(x, y) - r) - w;
    bool inArc = !(ang > 0.15f && ang < 1.35f);
    float arc = inArc ? ring : 1e9f;
    // The head at the arc's end near angle 1.35, pointing along the turn.
    const float a0 = 1.35f;
    P2 tip{r * std::cos(a0) + 0.34f, r * std::sin(a0) + 0.05f};
    P2 b1{r * std::cos(a0) - 0.05f, r * std::sin(a0) + 0.30f};
    P2 b2{r * std::cos(a0) - 0.05f, r * std::sin(a0) - 0.30f};
    const P2 head[] = {tip, b1, b2};
    float d = std::min(arc, PolygonDistance(x, y, head));
    return Over(Rgba{0.1f, 0.12f, 0.2f, 0.6f * Cover(d - 0.06f, px)}, Rgba{1, 1, 1, Cover(d, px)});
}

// A mallet: a steel head across the top, a wooden handle down to the lower left.
Rgba IconHammer(float x, float y, float px, int) {
    P2 q = Rotate(x, y, -0.6f);
    float handle = BoxDistance(q.x, q.y + 0.25f, 0.09f, 0.62f, 0.06f);
    float head = BoxDistance(q.x, q.y - 0.42f, 0.55f, 0.22f, 0.07f);
    float shade = 0.55f + 0.35f * Clamp01(0.5f - (q.y - 0.42f) * 2.0f);
    Rgba out = Rgba{0.68f, 0.45f, 0.22f, Cover(handle, px)};
    out = Over(out, Rgba{0.35f, 0.22f, 0.12f, Cover(std::fabs(handle) - 0.02f, px) * Cover(handle - 0.01f, px)});
    out = Over(out, Rgba{shade * 0.85f, shade * 0.9f, shade, Cover(head, px)});
    out = Over(out, Rgba{0.2f, 0.22f, 0.28f, Cover(std::fabs(head) - 0.025f, px)});
    return out;
}

// A cut gem: a bright table on top, darker facets below.
Rgba Ruby(float x, float y, float px, int) {
    const P2 outline[] = {{-0.85f, 0.30f}, {-0.45f, 0.72f}, {0.45f, 0.72f}, {0.85f, 0.30f}, {0, -0.85f}};
    float d = PolygonDistance(x, y, outline);
    float lit = y > 0.30f ? 1.0f : 0.62f + 0.25f * Clamp01(-x * 1.2f + 0.3f);
    Rgba out{0.92f * lit, 0.14f * lit, 0.28f * lit, Cover(d, px)};
    float edges = std::min({SegmentDistance(x, y, {-0.85f, 0.30f}, {0.85f, 0.30f}),
                            SegmentDistance(x, y, {-0.3f, 0.30f}, {0, -0.85f}),
                            SegmentDistance(x, y, {0.3f, 0.30f}, {0, -0.85f})});
    out = Over(out, Rgba{1, 0.6f, 0.7f, 0.55f * Cover(edges - 0.02f, px) * Cover(d, px)});
    out = Over(out, Rgba{1, 1, 1, 0.8f * Cover(std::hypot(x + 0.3f, y - 0.52f) - 0.09f, px)});
    return Over(Rgba{0.3f, 0.02f, 0.08f, Cover(d - 0.06f, px)}, out);
}

// --- Items: the pause and backward badges, the hammer and the coin ---
// Two upright bars.
Rgba ItemPauseIcon(float x, float y, float px, int) {
    float d = std::max(std::fabs(std::fabs(x) - 0.32f) - 0.16f, std::fabs(y) - 0.62f);
    return White(Cover(d, px));
}
// Two chevrons pointing left (back along the path).
Rgba ItemBackwardIcon(float x, float y, float px, int) {
    auto chevron = [&](float cx) {
        float u = x - cx - std::fabs(y) * 0.8f;  // pointing back, towards the entry
        return std::max(std::fabs(u) - 0.14f, std::fabs(y) - 0.6f);
    };
    return White(Cover(std::min(chevron(-0.54f), chevron(0.06f)), px));
}
// Upright, grip at the picture's middle and the head at the top, so a turn about the
// middle swings the head around the hand.
Rgba HammerPicture(float x, float y, float px, int) {
    float handle = std::max(std::fabs(x) - 0.08f, std::max(-y, y - 0.75f));
    float head = std::max(std::fabs(x) - 0.42f, std::fabs(y - 0.78f) - 0.2f);
    Rgba wood{0.62f, 0.40f, 0.2f, Cover(handle, px)};
    float shade = 0.55f + 0.35f * Clamp01((y - 0.58f) / 0.4f);
    Rgba steel{shade, shade, shade + 0.05f, Cover(head, px)};
    return Over(wood, steel);
}
// A gold coin with a raised rim.
Rgba CoinPicture(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    float light = 0.8f + 0.2f * Clamp01(0.5f + 0.5f * (y - x));
    bool rim = r > 0.74f;
    float k = rim ? light * 0.85f : light;
    return {k, k * 0.78f, 0.12f, Cover(r - 0.95f, px)};
}

}  // namespace

void RegisterPictures() {
    using platform::Pictures;
    Pictures::Register({"item_pause", 128, ItemPauseIcon, 0});
    Pictures::Register({"item_backward", 128, ItemBackwardIcon, 0});
    Pictures::Register({"hammer", 128, HammerPicture, 0});
    Pictures::Register({"coin", 128, CoinPicture, 0});
    Pictures::Register({"icon_rain", 128, IconRain, 0});
    Pictures::Register({"icon_backward", 128, IconBackward, 0});
    Pictures::Register({"icon_hammer", 128, IconHammer, 0});
    Pictures::Register({"ruby", 128, Ruby, 0});
}

}  // namespace level
