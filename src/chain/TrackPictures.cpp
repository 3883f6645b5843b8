// The path's pictures, painted in code:
//   "track", "track_bed", "track_rail"  the same all along x, so they stretch along a path
//   "track_dot"  the track's round end pad; "hole" where the path ends
//   "cart"  the pusher seen from above, its front towards +y at rotation 0
//   "wheel" turns about its centre
#include <cmath>

#include "chain/ChainPictures.h"
#include "platform/PictureShapes.h"

namespace chain {

namespace {

using Rgba = platform::PaintedPixel;
using platform::BoxDistance;
using platform::Clamp01;
using platform::Cover;
using platform::kPi;
using platform::Mix;
using platform::MixRgb;
using platform::Over;
using platform::P2;
using platform::PolylineDistance;
using platform::Rgb;
using platform::SegmentDistance;
using platform::Smoothstep;
using platform::ValueNoise;
using platform::WithAlpha;

Rgba Hole(float x, float y, float px, int) {
    const float radius = 1 - 1.5f * px;
    float r = std::hypot(x, y);
    float t = std::pow(Clamp01(r / radius), 2.4f);
    // The far wall catches a little light on the lower right.
    float lit = Smoothstep(0.70f, 0.97f, r / radius) * Clamp01((x * 0.6f - y * 0.8f) / std::max(r, 1e-4f)) * 0.22f;
    return {Mix(0.01f, 0.13f, t) + lit, Mix(0.01f, 0.14f, t) + lit, Mix(0.03f, 0.21f, t) + lit * 1.2f,
            Cover(r - radius, px)};
}

// ---- The pusher cart, seen from above. Its front faces +y (up the picture) at rotation 0.

Rgba Cart(float x, float y, float px, int) {
    const float hw = 0.62f, hl = 0.84f;
    float body = BoxDistance(x, y + 0.04f, hw, hl, 0.14f);
    // Dark iron frame around a wooden bed of planks running front to back.
    Rgba out{0.22f, 0.23f, 0.27f, Cover(body, px)};
    float inner = BoxDistance(x, y + 0.04f, hw - 0.13f, hl - 0.13f, 0.06f);
    float plank = std::fmod(x + hw + 10.0f, 0.2575f);
    float seam = 1 - Smoothstep(0.0f, 2 * px, std::min(plank, 0.2575f - plank));
    float grain = 0.08f * (ValueNoise(x * 30, y * 3, 113) - 0.5f);
    float lit = 0.1f * (y + 1) / 2;
    Rgb wood{0.60f + grain + lit, 0.40f + grain * 0.8f + lit * 0.7f, 0.22f + grain * 0.5f};
    wood = MixRgb(wood, {0.25f, 0.15f, 0.08f}, seam * 0.8f);
    // The bed is sunk: a shadow along its upper and left inner edges.
    float sink = Smoothstep(-0.12f, 0.0f, inner);
    wood = MixRgb(wood, {0.18f, 0.11f, 0.06f}, 0.5f * sink);
    out = Over(out, WithAlpha(wood, Cover(inner, px)));
    // Frame highlight on the upper rim edge.
    float rimLight = Smoothstep(-0.05f, 0.0f, body) * Clamp01(y);
    out = Over(out, Rgba{0.7f, 0.72f, 0.78f, 0.5f * rimLight * Cover(body, px)});
    // Bolts in the corners.
    for (float bx : {-hw + 0.07f, hw - 0.07f})
        for (float by : {-hl + 0.03f, hl - 0.11f}) {
            float bd = std::hypot(x - bx, y - by) - 0.04f;
            out = Over(out, Rgba{0.78f, 0.80f, 0.85f, Cover(bd, px)});
        }
    // A bumper across the front, with a chevron on it showing which way is ahead.
    float bumper = BoxDistance(x, y - 0.90f, 0.52f, 0.07f, 0.05f);
    out = Over(out, Rgba{0.68f, 0.70f, 0.76f, Cover(bumper, px)});
    static constexpr P2 chevron[] = {{-0.18f, 0.20f}, {0.0f, 0.42f}, {0.18f, 0.20f}};
    float ch = PolylineDistance(x, y, chevron) - 0.05f;
    out = Over(out, Rgba{0.95f, 0.78f, 0.25f, Cover(ch, px)});
    return out;
}

// A spoked wheel face-on; the hub mark and odd spoke count make the turning easy to see.
Rgba Wheel(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    const float outer = 1 - 1.5f * px;
    Rgba out{0.14f, 0.14f, 0.16f, Cover(r - outer, px)};
    float tread = 0.05f * std::cos(std::atan2(y, x) * 24) * Smoothstep(0.86f, 0.92f, r);
    out.r += tread;
    out.g += tread;
    out.b += tread;
    float rimD = std::fabs(r - 0.70f) - 0.07f;
    float light = 0.65f + 0.25f * (y - x) / std::max(r, 1e-3f) * 0.5f;
    out = Over(out, Rgba{light * 0.85f, light * 0.86f, light * 0.92f, Cover(rimD, px)});
    float spokes = 1e9f;
    for (int i = 0; i < 5; ++i) {
        float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
        spokes = std::min(spokes, SegmentDistance(x, y, {0, 0}, {0.68f * std::cos(a), 0.68f * std::sin(a)}));
    }
    out = Over(out, Rgba{0.72f, 0.73f, 0.78f, Cover(spokes - 0.055f, px)});
    out = Over(out, Rgba{0.55f, 0.56f, 0.62f, Cover(r - 0.20f, px)});
    out = Over(out, Rgba{0.85f, 0.35f, 0.15f, Cover(std::hypot(x, y - 0.10f) - 0.05f, px)});
    return out;
}

// ---- The track: a cross-section across y, the same all along x, so pieces tile and
// stretch along +x. `across` is 0 in the middle of the groove and 1 at the outer edge;
// the rails sit between kGroove and kRail.
constexpr float kGroove = TrackLayout::groove, kRail = TrackLayout::rail;

Rgba TrackBed(float across, float px) {
    float a = std::fabs(across);
    const float edge = 1 - 1.5f * px;
    Rgba out{0.10f, 0.11f, 0.15f, Cover(a - edge, px)};  // stone bed
    // The groove is hollow: darkest in the middle.
    float hollow = 0.04f + 0.05f * Smoothstep(0.0f, kGroove, a);
    return Over(out, Rgba{hollow, hollow, hollow * 1.4f + 0.01f, Cover(a - kGroove, px)});
}

// Rounded metal lit along its crown; t runs -1..1 across the rail.
Rgb RailMetal(float t) {
    float crown = std::cos(Clamp01(std::fabs(t)) * kPi / 2);
    float metal = 0.40f + 0.45f * crown * crown;
    return {metal * 0.92f, metal * 0.94f, metal};
}

Rgba TrackSection(float across, float px) {
    float a = std::fabs(across);
    float t = (a - kGroove) / (kRail - kGroove) * 2 - 1;
    float railD = std::max(kGroove - a, a - kRail);
    return Over(TrackBed(across, px), WithAlpha(RailMetal(t), Cover(railD, px)));
}

Rgba Track(float, float y, float px, int) { return TrackSection(y, px); }

Rgba TrackBedPicture(float, float y, float px, int) { return TrackBed(y, px); }

// One rail on its own; the metal fills |y| < kRailFill.
constexpr float kRailFill = TrackLayout::railFill;
Rgba TrackRail(float, float y, float px, int) {
    return WithAlpha(RailMetal(y / kRailFill), Cover(std::fabs(y) - kRailFill, px));
}

Rgba TrackDot(float x, float y, float px, int) { return TrackSection(std::hypot(x, y), px); }

}  // namespace

void RegisterTrackPictures() {
    using platform::Pictures;
    Pictures::Register({"hole", 256, Hole, 0});
    Pictures::Register({"cart", 128, Cart, 0});
    Pictures::Register({"wheel", 128, Wheel, 0});
    Pictures::Register({"track", 32, Track, 0, 64});
    Pictures::Register({"track_bed", 32, TrackBedPicture, 0, 64});
    Pictures::Register({"track_rail", 16, TrackRail, 0, 32});
    Pictures::Register({"track_dot", 64, TrackDot, 0});
}

}  // namespace chain
