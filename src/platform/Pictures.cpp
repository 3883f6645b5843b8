#include "platform/Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace platform {

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// x and y run from -1 to 1 across the picture, y up; px is one pixel in those units.
using Painter = Rgba (*)(float x, float y, float px, int variant);

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smoothstep(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
// Share of the pixel inside a shape whose signed distance (negative inside) is d.
float Cover(float d, float px) { return Clamp01(0.5f - d / px); }

Rgba White(float a) { return {1, 1, 1, a}; }

Rgba Solid(float, float, float, int) { return White(1); }

Rgba SoftDisc(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    return White(1 - Smoothstep(0.86f, 1 - px, r));
}

Rgba Ring(float x, float y, float px, int) {
    float d = std::fabs(std::hypot(x, y) - 0.82f) - 0.13f;
    return White(Cover(d, px));
}

struct Rgb {
    float r, g, b;
};
constexpr std::array<Rgb, 5> kMarbleColours{{
    {0.90f, 0.10f, 0.12f},  // red
    {1.00f, 0.80f, 0.08f},  // yellow
    {0.12f, 0.40f, 0.96f},  // blue
    {0.16f, 0.76f, 0.24f},  // green
    {0.60f, 0.22f, 0.90f},  // purple
}};

Rgb MixRgb(Rgb a, Rgb b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Straight-alpha "src over dst".
Rgba Over(Rgba dst, Rgba src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

Rgba WithAlpha(Rgb c, float a) { return {c.r, c.g, c.b, a}; }

// A point on a sphere seen from the front: (sx, sy) is the position in units of the
// sphere's radius (1 at the picture edge for a full-size marble), n the surface normal.
struct SpherePoint {
    float sx, sy;      // position relative to the centre, scaled so a full marble spans -1..1
    float r;           // distance from the centre in picture units
    float radius;      // the sphere's radius in picture units
    float nx, ny, nz;  // surface normal, clamped to the edge outside the disc
    float cover;       // share of the pixel inside the disc
};

SpherePoint SphereAt(float x, float y, float px, float cx = 0, float cy = 0, float radius = 0) {
    const float full = 1 - 1.5f * px;
    if (radius <= 0) radius = full;
    float dx = x - cx, dy = y - cy;
    float r = std::hypot(dx, dy);
    // Outside the disc the shading continues from the edge, so filtering never pulls in
    // a foreign colour.
    float k = r > 0.999f * radius ? 0.999f * radius / r : 1.0f;
    float nx = dx * k / radius, ny = dy * k / radius;
    float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    float s = full / radius;
    return {dx * s, dy * s, r, radius, nx, ny, nz, Cover(r - radius, px)};
}

struct Gloss {
    float window = 0.82f;  // strength of the window reflection
    float glint = 0.9f;
    float lip = 0.45f;     // the lighter rim along the lower right
    float inner = 0.38f;   // light gathering inside on the far side
    float ambient = 0.30f;
};

// A glossy glass sphere lit from the upper left: diffuse shading, a darker rim, light
// gathering inside on the far side, a sharp window reflection and a small hot spot.
// `base` is the glass colour at that point; the result has the sphere's coverage as alpha.
Rgba ShadeGlass(const SpherePoint& s, Rgb c, const Gloss& g = {}) {
    const float nx = s.nx, ny = s.ny, nz = s.nz;
    const float lx = -0.48f, ly = 0.62f, lz = 0.62f;  // normalised below
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    float diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / ll);
    float hx = lx / ll, hy = ly / ll, hz = lz / ll + 1;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float glint = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 90.0f);

    float shade = g.ambient + 0.80f * diffuse;
    float glow = std::exp(-((nx - 0.28f) * (nx - 0.28f) + (ny + 0.38f) * (ny + 0.38f)) / 0.16f);
    float rim = std::pow(1 - nz, 2.2f);

    auto channel = [&](float base) {
        float v = base * shade;
        v += (0.35f + 0.65f * base) * glow * g.inner;  // light through the glass, lighter hue
        v *= 1 - 0.55f * rim;
        return v;
    };
    Rgba out{channel(c.r), channel(c.g), channel(c.b), 0};

    // A reflected rim of light along the lower right edge, in a lighter shade of the glass.
    float rn = s.r / s.radius;
    float lip = Smoothstep(0.84f, 0.985f, rn) * Clamp01((s.sx * 0.55f - s.sy * 0.83f) / std::max(rn, 1e-4f)) * g.lip;
    out.r = Mix(out.r, 0.45f + 0.55f * c.r, lip);
    out.g = Mix(out.g, 0.45f + 0.55f * c.g, lip);
    out.b = Mix(out.b, 0.45f + 0.55f * c.b, lip);

    // Window reflection: a rotated ellipse with a crisp edge near the top left.
    const float ang = 0.65f;
    float ex = s.sx + 0.36f, ey = s.sy - 0.44f;
    float rx = ex * std::cos(ang) + ey * std::sin(ang);
    float ry = -ex * std::sin(ang) + ey * std::cos(ang);
    float e = std::sqrt((rx / 0.29f) * (rx / 0.29f) + (ry / 0.15f) * (ry / 0.15f));
    float window = (1 - Smoothstep(0.72f, 1.0f, e)) * g.window;
    float white = Clamp01(window + glint * g.glint);
    out.r = Clamp01(Mix(out.r, 1, white));
    out.g = Clamp01(Mix(out.g, 1, white));
    out.b = Clamp01(Mix(out.b, 1, white));
    out.a = s.cover;
    return out;
}

Rgba Marble(float x, float y, float px, int variant) {
    return ShadeGlass(SphereAt(x, y, px), kMarbleColours[static_cast<size_t>(variant) % kMarbleColours.size()]);
}

Rgba MarbleShadow(float x, float y, float, int) {
    float r = std::hypot(x, y);
    float t = 1 - Smoothstep(0.15f, 1.0f, r);
    return {0, 0, 0, 0.55f * t * t};
}

Rgba RoundedRect(float x, float y, float px, int) {
    const float half = 1 - 1.5f * px, corner = 0.35f;
    float qx = std::fabs(x) - half + corner, qy = std::fabs(y) - half + corner;
    float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
    return White(Cover(d, px));
}

// Signed distance to a five-pointed star pointing up (outer radius r, inner ratio rf).
float StarDistance(float x, float y, float r, float rf) {
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    x = std::fabs(x);
    float d1 = 2 * std::max(k1x * x + k1y * y, 0.0f);
    x -= d1 * k1x;
    y -= d1 * k1y;
    float d2 = 2 * std::max(k2x * x + k2y * y, 0.0f);
    x -= d2 * k2x;
    y -= d2 * k2y;
    x = std::fabs(x);
    y -= r;
    float bax = rf * -k1y, bay = rf * k1x - 1;
    float h = std::clamp((x * bax + y * bay) / (bax * bax + bay * bay), 0.0f, r);
    float dx = x - bax * h, dy = y - bay * h;
    float s = (y * bax - x * bay) < 0 ? -1.0f : 1.0f;
    return std::hypot(dx, dy) * s;
}

Rgba Star(float x, float y, float px, int) { return White(Cover(StarDistance(x, y + 0.09f, 0.95f, 0.45f), px)); }

// Points right (+x), so a rotation of 0 aims along the x axis.
Rgba Arrow(float x, float y, float px, int) {
    float shaft = std::max(std::max(-0.88f - x, x - 0.15f), std::fabs(y) - 0.15f);
    // The head: three half-planes meeting at the tip (0.92, 0) and the base at x = 0.08.
    const float tip = 0.92f, base = 0.08f, halfWidth = 0.55f;
    float ex = tip - base, ey = halfWidth, el = std::hypot(ex, ey);
    float side = ((x - base) * ey + std::fabs(y) * ex - halfWidth * ex) / el;
    float head = std::max(base - x, side);
    return White(Cover(std::min(shaft, head), px));
}

Rgba Hole(float x, float y, float px, int) {
    const float radius = 1 - 1.5f * px;
    float r = std::hypot(x, y);
    float t = std::pow(Clamp01(r / radius), 2.4f);
    // The far wall catches a little light on the lower right.
    float lit = Smoothstep(0.70f, 0.97f, r / radius) * Clamp01((x * 0.6f - y * 0.8f) / std::max(r, 1e-4f)) * 0.22f;
    return {Mix(0.01f, 0.13f, t) + lit, Mix(0.01f, 0.14f, t) + lit, Mix(0.03f, 0.21f, t) + lit * 1.2f,
            Cover(r - radius, px)};
}

// A fixed per-pixel hash for the board's grain.
float Grain(float x, float y) {
    uint32_t h = static_cast<uint32_t>((x + 1) * 4096) * 73856093u ^ static_cast<uint32_t>((y + 1) * 4096) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffff) / 65535.0f - 0.5f;
}

// Later boards: the same deep gradient in other hues (night blue, forest, plum).
Rgba Board(float x, float y, float, int variant) {
    struct Hue {
        float bottom[3], top[3];
    };
    static constexpr Hue kHues[] = {
        {{0.06f, 0.07f, 0.12f}, {0.12f, 0.14f, 0.21f}},
        {{0.04f, 0.09f, 0.07f}, {0.09f, 0.18f, 0.13f}},
        {{0.10f, 0.05f, 0.11f}, {0.20f, 0.11f, 0.21f}},
    };
    const Hue& h = kHues[static_cast<size_t>(variant) % std::size(kHues)];
    float t = (y + 1) / 2;  // 0 at the bottom, 1 at the top
    float vignette = 1 - 0.22f * Smoothstep(0.4f, 1.45f, std::hypot(x, y));
    float n = Grain(x, y) * 0.012f;
    return {(Mix(h.bottom[0], h.top[0], t) + n) * vignette, (Mix(h.bottom[1], h.top[1], t) + n) * vignette,
            (Mix(h.bottom[2], h.top[2], t) + n) * vignette, 1};
}

// ---- Shape helpers: signed distances, negative inside, in picture units.

struct P2 {
    float x, y;
};

float SegmentDistance(float x, float y, P2 a, P2 b) {
    float bx = b.x - a.x, by = b.y - a.y, qx = x - a.x, qy = y - a.y;
    float h = Clamp01((qx * bx + qy * by) / std::max(bx * bx + by * by, 1e-12f));
    return std::hypot(qx - bx * h, qy - by * h);
}

// Distance to an open polyline (its centre line).
float PolylineDistance(float x, float y, std::span<const P2> pts) {
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(x, y, pts[i], pts[i + 1]));
    return d;
}

// Signed distance to a closed polygon (any winding).
float PolygonDistance(float x, float y, std::span<const P2> v) {
    float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y, wx = x - v[i].x, wy = y - v[i].y;
        float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        bool c1 = y >= v[i].y, c2 = y < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float BoxDistance(float x, float y, float hx, float hy, float round = 0) {
    float qx = std::fabs(x) - hx + round, qy = std::fabs(y) - hy + round;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}

P2 Rotate(float x, float y, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {x * c + y * s, -x * s + y * c};
}

// ---- Noise for clouds, frost and flames.

float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float ValueNoise(float x, float y, int seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Mix(Hash(ix, iy, seed), Hash(ix + 1, iy, seed), tx);
    float b = Mix(Hash(ix, iy + 1, seed), Hash(ix + 1, iy + 1, seed), tx);
    return Mix(a, b, ty);
}

// Four octaves, about 0..1.
float Fbm(float x, float y, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < 4; ++o) {
        sum += ValueNoise(x, y, seed + o) * amp;
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.3f;
        amp *= 0.5f;
    }
    return sum / norm;
}

Rgb Hue(float h) {
    h -= std::floor(h);
    auto f = [&](float n) {
        float k = std::fmod(n + h * 6, 6.0f);
        return 1 - std::clamp(std::min(k, 4 - k), 0.0f, 1.0f);
    };
    return {f(5), f(3), f(1)};
}

constexpr float kPi = 3.14159265f;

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

Rgba Spark(float x, float y, float px, int);

Rgba Bomb(float x, float y, float px) {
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
        Rgba sp = Spark(sx, sy, px / 0.30f, 0);
        // Warm it: white core, yellow to orange outwards.
        float t = Clamp01(std::hypot(sx, sy));
        Rgb warm = MixRgb({1, 1, 0.85f}, {1, 0.55f, 0.1f}, Smoothstep(0.05f, 0.6f, t));
        out = Over(out, WithAlpha(warm, sp.a));
    }
    return out;
}

Rgba MarbleBomb(float x, float y, float px, int) { return Bomb(x, y, px); }

Rgba MarbleBombTime(float x, float y, float px, int) {
    Rgba out = Bomb(x, y, px);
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

// ---- The launcher, seen from the front with its barrel up (+y). A round glass body with a
// socket where the next marble shows, and a metal barrel whose mouth holds the current one.

// Look 1 a teal glass body with gold; look 2 crimson with silver and a banded barrel;
// look 3 violet with gold, a banded barrel and two fins at the sides.
Rgba Cannon(float x, float y, float px, int look) {
    constexpr float bodyY = -0.22f, bodyR = 0.66f, socketR = 0.42f;
    Rgba out{0, 0, 0, 0};
    if (look >= 2) {
        // Fins behind the body, swept back from its sides.
        for (float side : {-1.0f, 1.0f}) {
            const P2 fin[] = {{side * 0.45f, -0.05f}, {side * 0.92f, -0.62f}, {side * 0.40f, -0.70f}};
            float d = PolygonDistance(x, y, fin);
            float shade = 0.55f + 0.3f * Clamp01((y + 0.7f) / 0.7f);
            out = Over(out, Rgba{shade * 0.95f, shade * 0.74f, shade * 0.22f, Cover(d, px)});
        }
    }
    // Barrel: a metal tube shaded round across its width, a lighter band at the mouth.
    float barrel = BoxDistance(x, y - 0.40f, 0.27f, 0.54f, 0.06f);
    float across = Clamp01(std::fabs(x + 0.08f) / 0.30f);
    float metal = 0.42f + 0.42f * (1 - across * across);
    out = Over(out, Rgba{metal * 0.82f, metal * 0.86f, metal * 0.94f, Cover(barrel, px)});
    // Trim: gold, or silver on look 2.
    const bool silver = look == 1;
    auto trim = [&](float k, float a) {
        return silver ? Rgba{k * 0.86f, k * 0.9f, k * 0.98f, a} : Rgba{k, k * 0.74f, k * 0.22f, a};
    };
    if (look >= 1)
        for (float bandY : {0.28f, 0.56f}) {
            float band = BoxDistance(x, y - bandY, 0.29f, 0.035f, 0.02f);
            out = Over(out, trim(0.70f + 0.25f * (1 - across), Cover(band, px)));
        }
    float mouth = BoxDistance(x, y - 0.84f, 0.32f, 0.09f, 0.05f);
    out = Over(out, trim(0.72f + 0.25f * (1 - across), Cover(mouth, px)));
    float bore = BoxDistance(x, y - 0.86f, 0.17f, 0.04f, 0.03f);
    out = Over(out, Rgba{0.08f, 0.08f, 0.10f, Cover(bore, px)});
    // Body: a deep glass sphere with a ring round the socket.
    static constexpr float kGlass[][3] = {{0.06f, 0.42f, 0.50f}, {0.55f, 0.07f, 0.10f}, {0.34f, 0.12f, 0.55f}};
    const float* glass = kGlass[static_cast<size_t>(look) % std::size(kGlass)];
    SpherePoint body = SphereAt(x, y, px, 0, bodyY, bodyR);
    out = Over(out, ShadeGlass(body, {glass[0], glass[1], glass[2]}, Gloss{.window = 0.55f, .glint = 0.7f}));
    float r = std::hypot(x, y - bodyY);
    float ring = std::fabs(r - socketR - 0.05f) - 0.045f;
    out = Over(out, trim(0.95f, Cover(ring, px)));
    // The socket: dark, lit a little at its lower edge as a hollow is.
    float hollow = 0.10f + 0.12f * Clamp01(-(y - bodyY) / socketR);
    out = Over(out, Rgba{hollow * 0.6f, hollow * 0.8f, hollow, Cover(r - socketR, px)});
    return out;
}

// ---- Light and effects: white, to be tinted.

Rgba Glow(float x, float y, float, int) {
    float r2 = x * x + y * y;
    float a = 0.75f * std::exp(-r2 / 0.025f) + 0.45f * std::exp(-r2 / 0.12f) + 0.25f * std::exp(-r2 / 0.4f);
    return White(Clamp01(a) * (1 - Smoothstep(0.75f, 1.0f, std::sqrt(r2))));
}

Rgba Spark(float x, float y, float px, int) {
    float r = std::hypot(x, y), ang = std::atan2(y, x);
    float fade = 1 - Smoothstep(0.0f, 1 - 1.5f * px, r);
    // Four long rays, four short ones between them; rays narrow towards their tips.
    float longRay = std::pow(std::fabs(std::cos(ang * 2)), 60.0f * (0.3f + r)) * fade;
    float shortRay = std::pow(std::fabs(std::sin(ang * 2)), 40.0f * (0.3f + r)) * (1 - Smoothstep(0.0f, 0.6f, r));
    float core = std::exp(-r * r / 0.02f) + 0.35f * std::exp(-r * r / 0.12f);
    return White(Clamp01(longRay + 0.8f * shortRay + core) * Cover(r - (1 - 1.5f * px), px));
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

// ---- Booster icons and the ruby.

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
        Rgba b = Bomb((x - c.x) * k, (y - c.y) * k, px * k);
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

// The home screen's switches: a blue disc with a white note (music) or speaker (sound)
// while on; off greys the disc and the icon and strikes them through with a red slash.
// Variant: 0 music on, 1 music off, 2 sound on, 3 sound off.
Rgba SwitchIcon(float x, float y, float px, int variant) {
    const bool off = variant % 2 == 1, speaker = variant >= 2;
    float r = std::hypot(x, y);
    Rgba out = off ? Rgba{0.30f, 0.32f, 0.38f, Cover(r - 0.96f, px)} : Rgba{0.36f, 0.55f, 0.95f, Cover(r - 0.96f, px)};
    float icon;
    if (speaker) {
        const P2 cone[] = {{-0.52f, -0.17f}, {-0.52f, 0.17f}, {-0.30f, 0.17f}, {-0.02f, 0.42f}, {-0.02f, -0.42f}, {-0.30f, -0.17f}};
        icon = PolygonDistance(x, y, cone);
        if (!off) {
            // Two sound waves in front of the cone.
            float ang = std::atan2(y, x - 0.0f);
            float within = std::fabs(ang) - 0.75f;
            for (float radius : {0.26f, 0.46f}) {
                float arc = std::max(std::fabs(std::hypot(x - 0.0f, y) - radius) - 0.05f, within * 0.5f);
                icon = std::min(icon, arc);
            }
        }
    } else {
        auto head = [&](float cx, float cy) {
            P2 q = Rotate(x - cx, y - cy, 0.45f);
            return std::hypot(q.x / 0.19f, q.y / 0.13f) * 0.13f - 0.13f;
        };
        float heads = std::min(head(-0.30f, -0.34f), head(0.30f, -0.24f));
        float stems = std::min(BoxDistance(x + 0.155f, y - 0.06f, 0.04f, 0.40f), BoxDistance(x - 0.445f, y - 0.16f, 0.04f, 0.40f));
        const P2 beam[] = {{-0.195f, 0.36f}, {0.485f, 0.46f}, {0.485f, 0.60f}, {-0.195f, 0.50f}};
        icon = std::min(heads, std::min(stems, PolygonDistance(x, y, beam)));
    }
    float shade = off ? 0.62f : 1.0f;
    out = Over(out, Rgba{shade, shade, shade, Cover(icon, px)});
    if (off) {
        float slash = SegmentDistance(x, y, {-0.62f, 0.62f}, {0.62f, -0.62f});
        out = Over(out, Rgba{0.10f, 0.10f, 0.14f, Cover(slash - 0.13f, px)});  // a dark edge keeps it clear of the icon
        out = Over(out, Rgba{0.92f, 0.26f, 0.26f, Cover(slash - 0.085f, px)});
    }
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

// Pictures are square unless `height` is given; in a wider one x still runs -1..1 across
// it, so a unit of x is longer than a unit of y there (px is a pixel of y).
struct Entry {
    const char* name;
    int size;
    Painter paint;
    int variant;
    int height = 0;
    float slice = 0;
};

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

constexpr Entry kEntries[] = {
    {"white", 32, Solid, 0},
    {"circle", 128, SoftDisc, 0},
    {"ring", 128, Ring, 0},
    {"marble_0", 256, Marble, 0},
    {"marble_1", 256, Marble, 1},
    {"marble_2", 256, Marble, 2},
    {"marble_3", 256, Marble, 3},
    {"marble_4", 256, Marble, 4},
    {"marble_shadow", 128, MarbleShadow, 0},
    // Corners end 0.35 of the half size in, plus the edge's anti-aliasing.
    {"rounded_rect", 128, RoundedRect, 0, 0, 0.2f},
    {"star", 128, Star, 0},
    {"arrow", 128, Arrow, 0},
    {"hole", 256, Hole, 0},
    {"board", 256, Board, 0},
    {"board_2", 256, Board, 1},
    {"board_3", 256, Board, 2},
    {"symbol_0", 128, Symbol, 0},
    {"symbol_1", 128, Symbol, 1},
    {"symbol_2", 128, Symbol, 2},
    {"symbol_3", 128, Symbol, 3},
    {"symbol_4", 128, Symbol, 4},
    {"marble_hidden", 128, MarbleHidden, 0},
    {"marble_black", 128, MarbleBlack, 0},
    {"marble_ghost", 128, MarbleGhost, 0},
    {"marble_multicolor", 128, MarbleMulticolor, 0},
    {"marble_bomb", 128, MarbleBomb, 0},
    {"marble_fire", 128, MarbleFire, 0},
    {"marble_thunder", 128, MarbleThunder, 0},
    {"marble_ultimate", 128, MarbleUltimate, 0},
    {"marble_bombtime", 128, MarbleBombTime, 0},
    {"bombtime_0", 64, BombTimeDial, 0},
    {"bombtime_1", 64, BombTimeDial, 1},
    {"bombtime_2", 64, BombTimeDial, 2},
    {"bombtime_3", 64, BombTimeDial, 3},
    {"bombtime_4", 64, BombTimeDial, 4},
    {"bombtime_5", 64, BombTimeDial, 5},
    {"bombtime_6", 64, BombTimeDial, 6},
    {"bombtime_7", 64, BombTimeDial, 7},
    {"ice_1", 128, Ice1, 0},
    {"ice_2", 128, Ice2, 0},
    {"ice_3", 128, Ice3, 0},
    {"ice_4", 128, Ice4, 0},
    {"cart", 128, Cart, 0},
    {"wheel", 128, Wheel, 0},
    {"cannon", 256, Cannon, 0},
    {"cannon_2", 256, Cannon, 1},
    {"cannon_3", 256, Cannon, 2},
    {"glow", 128, Glow, 0},
    {"spark", 128, Spark, 0},
    {"track", 32, Track, 0, 64},
    {"track_bed", 32, TrackBedPicture, 0, 64},
    {"track_rail", 16, TrackRail, 0, 32},
    {"track_dot", 64, TrackDot, 0},
    // Items
    {"item_pause", 128, ItemPauseIcon, 0},
    {"item_backward", 128, ItemBackwardIcon, 0},
    {"hammer", 128, HammerPicture, 0},
    {"coin", 128, CoinPicture, 0},
    // Booster icons and the ruby.
    {"icon_rain", 128, IconRain, 0},
    {"icon_backward", 128, IconBackward, 0},
    {"icon_hammer", 128, IconHammer, 0},
    {"ruby", 128, Ruby, 0},
    {"switch_music_on", 128, SwitchIcon, 0},
    {"switch_music_off", 128, SwitchIcon, 1},
    {"switch_sound_on", 128, SwitchIcon, 2},
    {"switch_sound_off", 128, SwitchIcon, 3},
};

const Entry* FindEntry(std::string_view name) {
    for (const auto& e : kEntries)
        if (name == e.name) return &e;
    return nullptr;
}

std::vector<PainterEntry>& Registered() {
    static std::vector<PainterEntry> entries;
    return entries;
}

const PainterEntry* FindRegistered(std::string_view name) {
    for (const auto& e : Registered())
        if (name == e.name) return &e;
    return nullptr;
}



uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); }

template <class F>
PictureLevel PaintWith(int w, int h, F&& paint) {
    PictureLevel level{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    float pxX = 2.0f / static_cast<float>(w), px = 2.0f / static_cast<float>(h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            float x = -1 + (static_cast<float>(i) + 0.5f) * pxX;
            float y = 1 - (static_cast<float>(j) + 0.5f) * px;
            Rgba c = paint(x, y, px);
            uint8_t* p = &level.rgba[(static_cast<size_t>(j) * w + i) * 4];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
    return level;
}

PictureLevel Paint(const Entry& e) {
    return PaintWith(e.size, e.height > 0 ? e.height : e.size,
                     [&](float x, float y, float px) { return e.paint(x, y, px, e.variant); });
}

PictureLevel Paint(const PainterEntry& e) {
    return PaintWith(e.size, e.height > 0 ? e.height : e.size, [&](float x, float y, float px) {
        PaintedPixel p = e.paint(x, y, px, e.variant);
        return Rgba{p.r, p.g, p.b, p.a};
    });
}

// Half size; colour is weighted by alpha so transparent pixels do not darken edges.
PictureLevel Halve(const PictureLevel& src) {
    PictureLevel dst{std::max(1, src.width / 2), std::max(1, src.height / 2), {}};
    dst.rgba.resize(static_cast<size_t>(dst.width) * dst.height * 4);
    for (int j = 0; j < dst.height; ++j) {
        for (int i = 0; i < dst.width; ++i) {
            float sum[4] = {0, 0, 0, 0}, plain[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(src.width - 1, i * 2 + dx), sy = std::min(src.height - 1, j * 2 + dy);
                    const uint8_t* p = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
                    float a = p[3];
                    for (int ch = 0; ch < 3; ++ch) {
                        sum[ch] += p[ch] * a;
                        plain[ch] += p[ch];
                    }
                    sum[3] += a;
                }
            }
            uint8_t* q = &dst.rgba[(static_cast<size_t>(j) * dst.width + i) * 4];
            for (int ch = 0; ch < 3; ++ch)
                q[ch] = static_cast<uint8_t>(std::lround(sum[3] > 0 ? sum[ch] / sum[3] : plain[ch] / 4));
            q[3] = static_cast<uint8_t>(std::lround(sum[3] / 4));
        }
    }
    return dst;
}

}  // namespace

uint32_t PictureLevel::Pixel(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

const Picture* Pictures::Find(std::string_view name) {
    if (auto it = painted_.find(name); it != painted_.end()) return &it->second;
    Picture pic;
    if (const Entry* e = FindEntry(name))
        pic = Picture{e->name, {Paint(*e)}, e->slice};
    else if (const PainterEntry* r = FindRegistered(name))
        pic = Picture{r->name, {Paint(*r)}, r->slice};
    else
        return nullptr;
    while (std::min(pic.levels.back().width, pic.levels.back().height) > 4) pic.levels.push_back(Halve(pic.levels.back()));
    std::string key = pic.name;
    return &painted_.emplace(std::move(key), std::move(pic)).first->second;
}

bool Pictures::Has(std::string_view name) { return FindEntry(name) != nullptr || FindRegistered(name) != nullptr; }

void Pictures::Register(PainterEntry entry) {
    if (!entry.paint || entry.size <= 0 || Has(entry.name)) return;
    Registered().push_back(std::move(entry));
}

std::vector<std::string> Pictures::Names() {
    std::vector<std::string> out;
    for (const auto& e : kEntries)
        out.emplace_back(e.name);
    for (const auto& e : Registered()) out.push_back(e.name);
    return out;
}

void Pictures::PaintAll() {
    for (const auto& e : kEntries)
        Find(e.name);
    for (const auto& e : Registered()) Find(e.name);
}

}  // namespace platform
