// The marbles and what is drawn over them, painted in code:
//   "marble_0".."marble_4"  the five colours; "marble_shadow" the soft shadow under one
//   "marble_hidden", "marble_black", "marble_ghost", "marble_multicolor", "marble_bomb",
//   "marble_fire", "marble_thunder", "marble_ultimate", "marble_bombtime"  the special ones
// All of these fill their box. Drawn over a marble in the same box: "symbol_0".."4"
// (circle, triangle, square, diamond, star: colours told apart without hue), "ice_1".."4"
// (one to four ice layers) and "bombtime_0".."7", the time bomb's dial showing that digit,
// drawn over its clock face.
#include <array>
#include <cmath>
#include <span>

#include "chain/ChainPictures.h"
#include "platform/PictureShapes.h"

namespace chain {

namespace {

using Rgba = platform::PaintedPixel;
using platform::BoxDistance;
using platform::Clamp01;
using platform::Cover;
using platform::Fbm;
using platform::Gloss;
using platform::Hash;
using platform::Hue;
using platform::kPi;
using platform::Mix;
using platform::MixRgb;
using platform::Over;
using platform::P2;
using platform::PolygonDistance;
using platform::PolylineDistance;
using platform::Rgb;
using platform::Rotate;
using platform::SegmentDistance;
using platform::ShadeGlass;
using platform::Smoothstep;
using platform::SphereAt;
using platform::SpherePoint;
using platform::StarDistance;
using platform::ValueNoise;
using platform::WithAlpha;

constexpr std::array<Rgb, 5> kMarbleColours{{
    {0.90f, 0.10f, 0.12f},  // red
    {1.00f, 0.80f, 0.08f},  // yellow
    {0.12f, 0.40f, 0.96f},  // blue
    {0.16f, 0.76f, 0.24f},  // green
    {0.60f, 0.22f, 0.90f},  // purple
}};

Rgba Marble(float x, float y, float px, int variant) {
    return ShadeGlass(SphereAt(x, y, px), kMarbleColours[static_cast<size_t>(variant) % kMarbleColours.size()]);
}

Rgba MarbleShadow(float x, float y, float, int) {
    float r = std::hypot(x, y);
    float t = 1 - Smoothstep(0.15f, 1.0f, r);
    return {0, 0, 0, 0.55f * t * t};
}

// ---- Colour-blind symbols: a white glyph with a soft dark halo, sized for the marble's box.

float SymbolDistance(float x, float y, int variant) {
    switch (variant) {
        case 0:
            return std::hypot(x, y) - 0.33f;
        case 1: {
            static constexpr P2 tri[] = {{0, 0.42f}, {0.40f, -0.28f}, {-0.40f, -0.28f}};
            return PolygonDistance(x, y + 0.04f, tri) - 0.03f;
        }
        case 2:
            return BoxDistance(x, y, 0.29f, 0.29f, 0.06f);
        case 3: {
            static constexpr P2 dia[] = {{0, 0.43f}, {0.31f, 0}, {0, -0.43f}, {-0.31f, 0}};
            return PolygonDistance(x, y, dia) - 0.02f;
        }
        default:
            return StarDistance(x, y + 0.04f, 0.44f, 0.5f) - 0.02f;
    }
}

Rgba Glyph(float d, float px, Rgb fill = {1, 1, 1}) {
    Rgba halo{0.03f, 0.04f, 0.08f, 0.78f * (1 - Smoothstep(0.02f, 0.15f, d))};
    return Over(halo, WithAlpha(fill, Cover(d, px)));
}

Rgba Symbol(float x, float y, float px, int variant) { return Glyph(SymbolDistance(x, y, variant), px); }

// ---- Special marbles.

float QuestionDistance(float x, float y) {
    // The hook: an arc from the left over the top and down to the middle, then the stem.
    static const std::array<P2, 12> hook = [] {
        std::array<P2, 12> p{};
        for (int i = 0; i < 10; ++i) {
            float a = kPi * (1.05f - 1.45f * static_cast<float>(i) / 9);
            p[static_cast<size_t>(i)] = {0.20f * std::cos(a), 0.26f + 0.20f * std::sin(a)};
        }
        p[10] = {0.02f, 0.02f};
        p[11] = {0.02f, -0.10f};
        return p;
    }();
    float stroke = PolylineDistance(x, y, hook) - 0.085f;
    float dot = std::hypot(x - 0.02f, y + 0.36f) - 0.095f;
    return std::min(stroke, dot);
}

Rgba MarbleHidden(float x, float y, float px, int) {
    SpherePoint s = SphereAt(x, y, px);
    float cloud = Fbm(s.nx * 2.6f + 3, s.ny * 2.6f - 1, 11);
    float swirl = Fbm(s.nx * 5.0f - 7, s.ny * 5.0f + 2, 23);
    float v = 0.48f + 0.38f * Smoothstep(0.3f, 0.75f, cloud) + 0.08f * (swirl - 0.5f);
    Rgba out = ShadeGlass(s, {v * 0.95f, v * 0.97f, v * 1.04f}, {.window = 0.7f, .inner = 0.25f});
    Rgba mark = Glyph(QuestionDistance(x, y), px, {1, 1, 1});
    mark.a *= out.a;
    return Over(out, mark);
}

Rgba MarbleBlack(float x, float y, float px, int) {
    SpherePoint s = SphereAt(x, y, px, 0, 0, 0.93f);
    Rgba out = ShadeGlass(s, {0.07f, 0.06f, 0.08f}, {.window = 0.55f, .glint = 0.8f, .lip = 0.0f, .inner = 0.1f, .ambient = 0.2f});
    // A red glow along the rim, stronger on the lower half, and a faint halo outside.
    float rim = std::pow(1 - s.nz, 2.5f) * (0.75f + 0.25f * Clamp01(-s.ny));
    out.r = Clamp01(out.r + 0.85f * rim);
    out.g = Clamp01(out.g + 0.08f * rim);
    out.b = Clamp01(out.b + 0.05f * rim);
    float outside = std::max(0.0f, s.r - s.radius);
    float haloA = 0.55f * (1 - Smoothstep(0.0f, 1 - s.radius, outside)) * Cover(s.r - (1 - 1.5f * px), px);
    return Over(Rgba{0.85f, 0.06f, 0.04f, haloA}, out);
}

Rgba MarbleGhost(float x, float y, float px, int) {
    SpherePoint s = SphereAt(x, y, px);
    float wisp = Fbm(s.nx * 3.2f + 1, s.ny * 3.2f + s.nx * 1.5f, 41);
    Rgb base = MixRgb({0.70f, 0.82f, 1.0f}, {0.95f, 0.98f, 1.0f}, Smoothstep(0.45f, 0.8f, wisp));
    Rgba out = ShadeGlass(s, base, {.window = 0.9f, .lip = 0.6f, .inner = 0.5f, .ambient = 0.6f});
    // See-through in the middle, denser at the rim like a soap bubble.
    float body = 0.30f + 0.45f * std::pow(1 - s.nz, 1.5f) + 0.18f * Smoothstep(0.5f, 0.85f, wisp);
    float bright = std::max({out.r, out.g, out.b});
    out.a *= Clamp01(body + 0.5f * Smoothstep(0.9f, 1.0f, bright));
    return out;
}

Rgba MarbleMulticolor(float x, float y, float px, int) {
    SpherePoint s = SphereAt(x, y, px);
    float a = std::atan2(s.ny, s.nx) / (2 * kPi);
    float rr = std::hypot(s.nx, s.ny);
    Rgb c = Hue(a + 0.55f * rr + 0.05f * Fbm(s.nx * 3, s.ny * 3, 5));
    c = MixRgb(c, {1, 1, 1}, 0.12f * (1 - rr));
    return ShadeGlass(s, c, {.inner = 0.3f});
}

// The bomb's body sits low and left so the fuse fits in the box.
constexpr float kBombX = -0.07f, kBombY = -0.09f, kBombR = 0.80f;

Rgba PaintBomb(float x, float y, float px) {
    SpherePoint s = SphereAt(x, y, px, kBombX, kBombY, kBombR);
    Rgba out = ShadeGlass(s, {0.16f, 0.17f, 0.22f}, {.window = 0.6f, .glint = 0.9f, .lip = 0.25f, .inner = 0.12f, .ambient = 0.3f});
    // The metal collar where the fuse leaves the body, up and to the right.
    P2 q = Rotate(x - (kBombX + 0.53f), y - (kBombY + 0.53f), -kPi / 4);
    float collar = BoxDistance(q.x, q.y, 0.17f, 0.11f, 0.03f);
    float sheen = 0.45f + 0.35f * Smoothstep(-0.11f, 0.11f, q.y) + 0.15f * std::cos(q.x * 9);
    out = Over(out, Rgba{sheen * 0.75f, sheen * 0.77f, sheen * 0.82f, Cover(collar, px)});
    // A curled fuse, then the spark at its tip.
    static constexpr P2 fuse[] = {{0.42f, 0.47f}, {0.52f, 0.62f}, {0.62f, 0.70f}, {0.72f, 0.70f}, {0.78f, 0.74f}};
    float f = PolylineDistance(x, y, fuse) - 0.045f;
    out = Over(out, Rgba{0.55f, 0.42f, 0.25f, Cover(f, px)});
    float sx = (x - 0.80f) / 0.30f, sy = (y - 0.76f) / 0.30f;
    if (std::fabs(sx) < 1 && std::fabs(sy) < 1) {
        Rgba sp = platform::PaintSpark(sx, sy, px / 0.30f, 0);
        // Warm it: white core, yellow to orange outwards.
        float t = Clamp01(std::hypot(sx, sy));
        Rgb warm = MixRgb({1, 1, 0.85f}, {1, 0.55f, 0.1f}, Smoothstep(0.05f, 0.6f, t));
        out = Over(out, WithAlpha(warm, sp.a));
    }
    return out;
}

Rgba MarbleBomb(float x, float y, float px, int) { return PaintBomb(x, y, px); }

Rgba MarbleBombTime(float x, float y, float px, int) {
    Rgba out = PaintBomb(x, y, px);
    float cx = x - kBombX + 0.02f, cy = y - kBombY + 0.03f;
    float r = std::hypot(cx, cy);
    const float face = 0.43f;
    // Bezel, then the dial, ticks and hands.
    out = Over(out, Rgba{0.78f, 0.70f, 0.40f, Cover(r - face - 0.05f, px)});
    float shade = 0.93f - 0.12f * Smoothstep(0.0f, face, std::hypot(cx + 0.12f, cy - 0.15f));
    out = Over(out, Rgba{shade, shade, shade * 0.95f, Cover(r - face, px)});
    float a = std::atan2(cx, cy);  // 0 at twelve, clockwise
    float sector = std::round(a / (kPi / 6)) * (kPi / 6);
    P2 t = Rotate(cx, cy, sector);  // the nearest tick, turned up to twelve
    bool major = static_cast<int>(std::lround(sector / (kPi / 6)) + 12) % 3 == 0;
    float tick = BoxDistance(t.x, t.y - (face - 0.07f), major ? 0.025f : 0.014f, major ? 0.05f : 0.03f);
    out = Over(out, Rgba{0.12f, 0.12f, 0.15f, Cover(tick, px)});
    float minute = SegmentDistance(cx, cy, {0, 0}, {0.0f, 0.30f}) - 0.025f;
    float hour = SegmentDistance(cx, cy, {0, 0}, {0.20f * std::cos(kPi * 0.8f), 0.20f * std::sin(kPi * 0.8f)}) - 0.035f;
    out = Over(out, Rgba{0.10f, 0.10f, 0.13f, Cover(std::min(minute, hour), px)});
    out = Over(out, Rgba{0.85f, 0.12f, 0.10f, Cover(r - 0.05f, px)});
    return out;
}

// ---- The time bomb's countdown: the dial of "marble_bombtime" with a bold digit instead of
// the hands, drawn over the bomb's own dial. Seven segments read well at marble size.
float DigitDistance(float x, float y, int digit) {
    // Segments a (top), b, c (right), d (bottom), e, f (left), g (middle).
    static constexpr unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const float w = 0.30f, h = 0.46f, t = 0.085f;
    float d = 1e9f;
    auto seg = [&](int bit, P2 a, P2 b) {
        if (kSegments[digit] & (1u << bit)) d = std::min(d, SegmentDistance(x, y, a, b) - t);
    };
    seg(0, {-w, h}, {w, h});
    seg(1, {w, h}, {w, 0});
    seg(2, {w, 0}, {w, -h});
    seg(3, {-w, -h}, {w, -h});
    seg(4, {-w, 0}, {-w, -h});
    seg(5, {-w, h}, {-w, 0});
    seg(6, {-w, 0}, {w, 0});
    return d;
}

Rgba BombTimeDial(float x, float y, float px, int digit) {
    float r = std::hypot(x, y);
    const float face = 0.86f;
    Rgba out{0.78f, 0.70f, 0.40f, Cover(r - 0.98f, px)};
    float shade = 0.95f - 0.12f * Smoothstep(0.0f, face, std::hypot(x + 0.25f, y - 0.3f));
    out = Over(out, Rgba{shade, shade, shade * 0.95f, Cover(r - face, px)});
    // The last seconds turn the digit from dark to alarm red.
    Rgb ink = digit <= 2 ? Rgb{0.85f, 0.08f, 0.06f} : Rgb{0.12f, 0.12f, 0.16f};
    return Over(out, WithAlpha(ink, Cover(DigitDistance(x, y, std::clamp(digit, 0, 9)), px)));
}

Rgba MarbleFire(float x, float y, float px, int) {
    const float cy = -0.16f, radius = 0.70f;
    SpherePoint s = SphereAt(x, y, px, 0, cy, radius);
    // Flames: tongues licking out of the sphere, longest upwards. Each tongue is a bump of
    // the outline, sharpened towards its tip.
    float dx = x, dy = y - cy;
    float r = std::hypot(dx, dy), ang = std::atan2(dy, dx);
    float up = Clamp01(0.5f + 0.5f * std::sin(ang));
    float wobble = ang + 0.35f * (ValueNoise(r * 4, ang * 2, 61) - 0.5f) * Smoothstep(radius, 1.0f, r);
    float wave = 0.5f + 0.5f * std::cos(wobble * 9 + 1.3f);
    float tongue = std::pow(wave, 1.6f) * (0.7f + 0.6f * Hash(static_cast<int>(std::floor((wobble * 9 + 1.3f) / (2 * kPi) + 0.5f)) + 20, 1, 63));
    float reach = (0.05f + 0.36f * up * up) * (0.35f + 0.9f * tongue);
    float outside = r - radius;
    reach = std::min(reach, (1 - 1.5f * px) - radius);  // never past the picture's edge
    float flameD = (outside - reach) * 0.7f;
    float t = Clamp01(outside / std::max(reach, 1e-3f));
    Rgb flameC = MixRgb({1.0f, 0.88f, 0.30f}, {0.98f, 0.30f, 0.05f}, Smoothstep(0.0f, 0.8f, t));
    Rgba flame = WithAlpha(flameC, Cover(flameD, px) * (1 - 0.45f * Smoothstep(0.5f, 1.0f, t)));
    // A soft orange heat haze under the tongues.
    Rgba haze{1.0f, 0.45f, 0.08f, 0.45f * (1 - Smoothstep(0.0f, 0.18f, outside)) * Cover(r - 0.99f, px)};
    // The sphere: molten, a hot yellow heart under a red skin with drifting embers.
    float heat = Fbm(s.nx * 3 + 2, s.ny * 3 - s.nx, 71);
    Rgb core = MixRgb({0.92f, 0.18f, 0.04f}, {1.0f, 0.62f, 0.10f}, Clamp01(s.nz * 0.9f + 0.4f * (heat - 0.5f)));
    core = MixRgb(core, {1.0f, 0.92f, 0.45f}, Smoothstep(0.55f, 0.85f, heat) * s.nz * 0.6f);
    Rgba ball = ShadeGlass(s, core, {.window = 0.6f, .lip = 0.5f, .inner = 0.5f, .ambient = 0.55f});
    return Over(Over(haze, flame), ball);
}

Rgba MarbleThunder(float x, float y, float px, int) {
    SpherePoint s = SphereAt(x, y, px);
    float arcs = Fbm(s.nx * 4 + 3, s.ny * 4 - 2, 83);
    float vein = 1 - Smoothstep(0.0f, 0.06f, std::fabs(arcs - 0.5f));
    Rgb base = MixRgb({0.05f, 0.25f, 0.85f}, {0.25f, 0.75f, 1.0f}, 0.35f * s.nz + 0.45f * vein);
    Rgba out = ShadeGlass(s, base, {.inner = 0.5f});
    static constexpr P2 bolt[] = {{0.10f, 0.66f}, {-0.30f, 0.02f}, {-0.04f, 0.04f},
                                  {-0.14f, -0.64f}, {0.30f, 0.06f}, {0.04f, 0.06f}};
    float d = PolygonDistance(x, y, bolt) - 0.02f;
    Rgba glow{0.65f, 0.9f, 1.0f, 0.6f * (1 - Smoothstep(0.0f, 0.22f, d)) * s.cover};
    out = Over(out, glow);
    Rgba edge{0.04f, 0.10f, 0.35f, Cover(d - 0.035f, px) * s.cover};
    out = Over(out, edge);
    return Over(out, Rgba{1.0f, 0.96f, 0.55f, Cover(d, px)});
}

Rgba MarbleUltimate(float x, float y, float px, int) {
    const float radius = 0.76f;
    SpherePoint s = SphereAt(x, y, px, 0, 0, radius);
    Rgb gold = MixRgb({0.95f, 0.62f, 0.12f}, {1.0f, 0.97f, 0.85f}, Smoothstep(0.3f, 1.0f, s.nz));
    Rgba ball = ShadeGlass(s, gold, {.window = 0.75f, .lip = 0.55f, .inner = 0.5f, .ambient = 0.55f});
    // Radiance: twelve soft rays over a halo, fading out before the picture's edge.
    float r = std::hypot(x, y), ang = std::atan2(y, x);
    float rays = std::pow(std::fabs(std::cos(ang * 4)), 6.0f) + 0.6f * std::pow(std::fabs(std::cos(ang * 4 + kPi / 2)), 10.0f);
    float fade = 1 - Smoothstep(radius - 0.02f, 1 - 1.5f * px, r);
    float halo = (0.7f * std::exp(-(r - radius) * 9) + 0.55f * rays * fade) * fade;
    Rgba light{1.0f, 0.92f, 0.6f, Clamp01(halo)};
    return Over(light, ball);
}

// ---- Ice covers: the same box as the marble, more ice with each layer.

float Crack(float x, float y, float px, std::span<const P2> line, float width) {
    return Cover(PolylineDistance(x, y, line) - width, px);
}

Rgba Ice1(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    float frost = Fbm(x * 6 + 1, y * 6, 91);
    float ring = std::fabs(r - 0.90f) - 0.075f;
    Rgba out{0.82f, 0.94f, 1.0f, Cover(ring, px) * (0.55f + 0.4f * frost)};
    static constexpr P2 crack[] = {{0.56f, 0.70f}, {0.40f, 0.48f}, {0.46f, 0.30f}, {0.28f, 0.12f}};
    static constexpr P2 twig[] = {{0.40f, 0.48f}, {0.22f, 0.44f}};
    float c = std::max(Crack(x, y, px, crack, 0.018f), Crack(x, y, px, twig, 0.012f));
    return Over(out, Rgba{0.95f, 0.99f, 1.0f, 0.9f * c});
}

Rgba Ice2(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    const float radius = 1 - 1.5f * px;
    float frost = Fbm(x * 5 - 3, y * 5 + 2, 97);
    float shell = 0.30f + 0.50f * Smoothstep(0.55f, 0.97f, r / radius) + 0.12f * frost;
    Rgba out{Mix(0.62f, 0.88f, frost), Mix(0.84f, 0.96f, frost), 1.0f, Cover(r - radius, px) * Clamp01(shell)};
    // A bright reflection on the upper left and a darker band inside the rim.
    float hl = std::fabs(r - 0.74f) - 0.05f;
    float upperLeft = Clamp01((-x * 0.6f + y * 0.8f) / std::max(r, 1e-4f));
    out = Over(out, Rgba{1, 1, 1, 0.8f * Cover(hl, px) * Smoothstep(0.55f, 0.95f, upperLeft)});
    static constexpr P2 crackA[] = {{-0.70f, -0.55f}, {-0.45f, -0.38f}, {-0.40f, -0.12f}, {-0.18f, -0.02f}};
    static constexpr P2 crackB[] = {{0.72f, 0.52f}, {0.48f, 0.40f}, {0.42f, 0.16f}};
    float c = std::max(Crack(x, y, px, crackA, 0.02f), Crack(x, y, px, crackB, 0.02f));
    return Over(out, Rgba{0.96f, 1.0f, 1.0f, 0.9f * c});
}

Rgba Ice3(float x, float y, float px, int) {
    // A chunky octagon cut like a gem: a flat top face off-centre towards the light, and
    // sloping facets from its edges down to the rim. Rim points run clockwise.
    // Its corners reach past the box and are rounded off by it, so no marble shows at the sides.
    static constexpr P2 rim[] = {{0.42f, 1.06f},  {0.99f, 0.55f},  {1.07f, -0.22f}, {0.68f, -0.94f},
                                 {-0.13f, -1.07f}, {-0.86f, -0.68f}, {-1.07f, 0.11f}, {-0.68f, 0.88f}};
    constexpr size_t n = std::size(rim);
    const P2 peak{-0.14f, 0.16f};
    const float topScale = 0.5f;
    std::array<P2, n> top{};
    for (size_t i = 0; i < n; ++i) top[i] = {peak.x + (rim[i].x - peak.x) * topScale, peak.y + (rim[i].y - peak.y) * topScale};
    float d = std::max(PolygonDistance(x, y, rim), std::hypot(x, y) - (1 - 1.5f * px));
    // The facet: the sector around the peak between two rim points.
    size_t facet = 0;
    float qx = x - peak.x, qy = y - peak.y;
    for (size_t i = 0; i < n; ++i) {
        const P2 a = rim[i], b = rim[(i + 1) % n];
        float ca = (a.x - peak.x) * qy - (a.y - peak.y) * qx, cb = (b.x - peak.x) * qy - (b.y - peak.y) * qx;
        if (ca <= 0 && cb > 0) facet = i;
    }
    float topD = PolygonDistance(x, y, top);
    float edge = std::fabs(topD);
    for (size_t i = 0; i < n; ++i) edge = std::min(edge, SegmentDistance(x, y, top[i], rim[i]));
    // Facets facing the light (upper left) are lighter; the top face is lightest.
    const P2 a = rim[facet], b = rim[(facet + 1) % n];
    float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    float facing = (-mx * 0.6f + my * 0.8f) / std::max(std::hypot(mx, my), 1e-4f);
    float v = 0.70f + 0.18f * facing + 0.05f * (Hash(static_cast<int>(facet), 3, 7) - 0.5f);
    v = Mix(v, 0.97f, Cover(topD, px));
    float frost = Fbm(x * 7, y * 7 + 4, 101);
    Rgba out{v * 0.80f + 0.1f * frost, v * 0.92f + 0.06f * frost, std::min(1.0f, v * 1.06f + 0.04f),
             Cover(d, px) * (0.80f + 0.12f * frost)};
    float ridge = 1 - Smoothstep(0.0f, 2.5f * px, edge);
    float border = 1 - Smoothstep(0.0f, 0.10f, -d);
    out = Over(out, Rgba{1, 1, 1, 0.7f * Cover(d, px) * std::max(ridge, border * 0.6f)});
    static constexpr P2 crack[] = {{0.62f, -0.52f}, {0.40f, -0.36f}, {0.42f, -0.14f}};
    return Over(out, Rgba{1, 1, 1, 0.85f * Crack(x, y, px, crack, 0.02f)});
}

// Four layers: the gem of three layers under a thick frosted crust, nearly opaque, with
// frost blooms, so a ball at the limit reads as solid ice.
Rgba Ice4(float x, float y, float px, int variant) {
    Rgba out = Ice3(x, y, px, variant);
    float r = std::hypot(x, y);
    const float radius = 1 - 1.5f * px;
    float frost = Fbm(x * 9 + 5, y * 9 - 1, 107);
    float crust = Clamp01(0.55f + 0.35f * frost + 0.2f * Smoothstep(0.4f, 0.95f, r / radius));
    out = Over(out, Rgba{Mix(0.80f, 0.96f, frost), Mix(0.90f, 0.99f, frost), 1.0f, Cover(r - radius, px) * crust * 0.75f});
    // A thick white rim all round.
    float rim = std::fabs(r - 0.90f) - 0.08f;
    out = Over(out, Rgba{0.97f, 1.0f, 1.0f, 0.85f * Cover(rim, px)});
    static constexpr P2 crackA[] = {{-0.62f, 0.58f}, {-0.38f, 0.40f}, {-0.30f, 0.12f}};
    static constexpr P2 crackB[] = {{0.20f, -0.72f}, {0.10f, -0.42f}, {0.30f, -0.22f}};
    float c = std::max(Crack(x, y, px, crackA, 0.022f), Crack(x, y, px, crackB, 0.022f));
    return Over(out, Rgba{0.55f, 0.75f, 0.92f, 0.8f * c});
}

}  // namespace

void RegisterMarblePictures() {
    using platform::Pictures;
    Pictures::Register({"marble_0", 256, Marble, 0});
    Pictures::Register({"marble_1", 256, Marble, 1});
    Pictures::Register({"marble_2", 256, Marble, 2});
    Pictures::Register({"marble_3", 256, Marble, 3});
    Pictures::Register({"marble_4", 256, Marble, 4});
    Pictures::Register({"marble_shadow", 128, MarbleShadow, 0});
    Pictures::Register({"symbol_0", 128, Symbol, 0});
    Pictures::Register({"symbol_1", 128, Symbol, 1});
    Pictures::Register({"symbol_2", 128, Symbol, 2});
    Pictures::Register({"symbol_3", 128, Symbol, 3});
    Pictures::Register({"symbol_4", 128, Symbol, 4});
    Pictures::Register({"marble_hidden", 128, MarbleHidden, 0});
    Pictures::Register({"marble_black", 128, MarbleBlack, 0});
    Pictures::Register({"marble_ghost", 128, MarbleGhost, 0});
    Pictures::Register({"marble_multicolor", 128, MarbleMulticolor, 0});
    Pictures::Register({"marble_bomb", 128, MarbleBomb, 0});
    Pictures::Register({"marble_fire", 128, MarbleFire, 0});
    Pictures::Register({"marble_thunder", 128, MarbleThunder, 0});
    Pictures::Register({"marble_ultimate", 128, MarbleUltimate, 0});
    Pictures::Register({"marble_bombtime", 128, MarbleBombTime, 0});
    Pictures::Register({"bombtime_0", 64, BombTimeDial, 0});
    Pictures::Register({"bombtime_1", 64, BombTimeDial, 1});
    Pictures::Register({"bombtime_2", 64, BombTimeDial, 2});
    Pictures::Register({"bombtime_3", 64, BombTimeDial, 3});
    Pictures::Register({"bombtime_4", 64, BombTimeDial, 4});
    Pictures::Register({"bombtime_5", 64, BombTimeDial, 5});
    Pictures::Register({"bombtime_6", 64, BombTimeDial, 6});
    Pictures::Register({"bombtime_7", 64, BombTimeDial, 7});
    Pictures::Register({"ice_1", 128, Ice1, 0});
    Pictures::Register({"ice_2", 128, Ice2, 0});
    Pictures::Register({"ice_3", 128, Ice3, 0});
    Pictures::Register({"ice_4", 128, Ice4, 0});
}

}  // namespace chain
