// The reward video's own pictures, painted in code:
//   "video_backdrop"  the demo video's frame: a night board with a rolling chain and a gem
//   "video_close"     the video's round close button
//   "video_reward"    the reward buttons' badge: a play mark with a gem at its corner
#include <cmath>

#include "platform/PictureShapes.h"
#include "services/ServicesTypes.h"

namespace services {

namespace {

using Rgba = platform::PaintedPixel;
using platform::Clamp01;
using platform::Cover;
using platform::Mix;
using platform::Over;
using platform::P2;
using platform::PolygonDistance;
using platform::SegmentDistance;
using platform::Smoothstep;

// A cut gem centred at (cx, cy), s its half width.
Rgba Gem(Rgba under, float x, float y, float px, float cx, float cy, float s) {
    float u = (x - cx) / s, v = (y - cy) / s, upx = px / s;
    const P2 outline[] = {{-0.85f, 0.30f}, {-0.45f, 0.72f}, {0.45f, 0.72f}, {0.85f, 0.30f}, {0, -0.85f}};
    float d = PolygonDistance(u, v, outline);
    float lit = v > 0.30f ? 1.0f : 0.62f + 0.25f * Clamp01(-u * 1.2f + 0.3f);
    Rgba out = Over(under, Rgba{0.3f, 0.02f, 0.08f, Cover(d - 0.07f, upx)});
    out = Over(out, Rgba{0.92f * lit, 0.14f * lit, 0.28f * lit, Cover(d, upx)});
    float edges = std::min({SegmentDistance(u, v, {-0.85f, 0.30f}, {0.85f, 0.30f}),
                            SegmentDistance(u, v, {-0.3f, 0.30f}, {0, -0.85f}),
                            SegmentDistance(u, v, {0.3f, 0.30f}, {0, -0.85f})});
    out = Over(out, Rgba{1, 0.6f, 0.7f, 0.55f * Cover(edges - 0.025f, upx) * Cover(d, upx)});
    return Over(out, Rgba{1, 1, 1, 0.85f * Cover(std::hypot(u + 0.3f, v - 0.52f) - 0.1f, upx)});
}

// Portrait, 256x448. The painter's y runs -1..1 over the height; scaled here to units of
// half the width, so round things stay round.
Rgba VideoBackdrop(float x, float y, float px, int) {
    const float top = 1.75f;
    y *= top;
    px *= top;
    float t = Clamp01((y + top) / (2 * top));
    Rgba out{Mix(0.05f, 0.16f, t), Mix(0.04f, 0.08f, t), Mix(0.14f, 0.30f, t), 1};
    // A soft light behind the gem.
    float glow = std::exp(-2.2f * (x * x + (y - 0.35f) * (y - 0.35f)));
    out = Over(out, Rgba{0.95f, 0.35f, 0.55f, 0.45f * glow});
    // Stars.
    for (int i = 0; i < 14; ++i) {
        float sx = platform::Hash(i, 1, 7) * 1.8f - 0.9f, sy = 0.75f + platform::Hash(i, 2, 7) * 0.85f;
        out = Over(out, Rgba{1, 1, 0.9f, 0.8f * Cover(std::hypot(x - sx, y - sy) - 0.012f, px)});
    }
    // A chain of marbles on a gentle wave across the lower half.
    static constexpr float kColours[5][3] = {
        {0.90f, 0.22f, 0.22f}, {0.25f, 0.55f, 0.95f}, {0.30f, 0.80f, 0.35f}, {0.98f, 0.80f, 0.20f}, {0.70f, 0.35f, 0.90f}};
    for (int i = 0; i < 9; ++i) {
        float cx = -1.0f + i * 0.25f, cy = -0.75f + 0.12f * std::sin(cx * 3.0f);
        float r = std::hypot(x - cx, y - cy);
        if (r > 0.14f) continue;
        const float* c = kColours[(i * 3) % 5];
        float shade = 0.55f + 0.45f * Clamp01(1 - std::hypot(x - cx + 0.04f, y - cy - 0.05f) / 0.14f);
        out = Over(out, Rgba{c[0] * shade, c[1] * shade, c[2] * shade, Cover(r - 0.115f, px)});
        out = Over(out, Rgba{1, 1, 1, 0.7f * Cover(std::hypot(x - cx + 0.04f, y - cy - 0.05f) - 0.025f, px)});
    }
    out = Gem(out, x, y, px, 0, 0.35f, 0.45f);
    // Letterbox bars, as a film has.
    float bar = std::max(0.0f, std::fabs(y) - (top - 0.16f));
    out = Over(out, Rgba{0, 0, 0, Smoothstep(0, px, bar)});
    return out;
}

Rgba VideoClose(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    Rgba out{0.05f, 0.05f, 0.08f, 0.85f * Cover(r - 0.92f, px)};
    out = Over(out, Rgba{1, 1, 1, Cover(std::fabs(r - 0.86f) - 0.05f, px)});
    float cross = std::min(SegmentDistance(x, y, {-0.38f, -0.38f}, {0.38f, 0.38f}),
                           SegmentDistance(x, y, {-0.38f, 0.38f}, {0.38f, -0.38f}));
    return Over(out, Rgba{1, 1, 1, Cover(cross - 0.09f, px)});
}

Rgba VideoReward(float x, float y, float px, int) {
    float r = std::hypot(x + 0.06f, y - 0.06f);
    float t = Clamp01((y + 1) / 2);
    Rgba out{Mix(0.08f, 0.25f, t), Mix(0.45f, 0.78f, t), Mix(0.40f, 0.62f, t), Cover(r - 0.78f, px)};
    out = Over(out, Rgba{1, 1, 1, 0.9f * Cover(std::fabs(r - 0.74f) - 0.035f, px)});
    const P2 play[] = {{-0.22f, 0.42f}, {-0.22f, -0.30f}, {0.40f, 0.06f}};
    out = Over(out, Rgba{1, 1, 1, Cover(PolygonDistance(x + 0.02f, y, play), px)});
    return Gem(out, x, y, px, 0.56f, -0.56f, 0.36f);
}

}  // namespace

void RegisterPictures() {
    using platform::Pictures;
    Pictures::Register({"video_backdrop", 256, VideoBackdrop, 0, 448});
    Pictures::Register({"video_close", 128, VideoClose, 0});
    Pictures::Register({"video_reward", 128, VideoReward, 0});
}

}  // namespace services
