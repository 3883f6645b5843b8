#pragma once
// What every picture painter draws with: signed distances for shapes (negative inside, in
// picture units, where x and y run -1..1 across the picture), coverage of a pixel, colour
// mixing and "over" compositing in straight alpha, glossy glass spheres lit from the upper
// left, and smooth noise. Painters of the game's pictures live beside their kind in the
// game folders and register through platform::Pictures::Register.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "platform/Math.h"
#include "platform/Pictures.h"

namespace platform {

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smoothstep(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
// Share of the pixel inside a shape whose signed distance (negative inside) is d.
inline float Cover(float d, float px) { return Clamp01(0.5f - d / px); }

inline PaintedPixel White(float a) { return {1, 1, 1, a}; }

struct Rgb {
    float r, g, b;
};

inline Rgb MixRgb(Rgb a, Rgb b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

// Straight-alpha "src over dst".
inline PaintedPixel Over(PaintedPixel dst, PaintedPixel src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

inline PaintedPixel WithAlpha(Rgb c, float a) { return {c.r, c.g, c.b, a}; }

// A point on a sphere seen from the front: (sx, sy) is the position in units of the
// sphere's radius (1 at the picture edge for a full-size marble), n the surface normal.
struct SpherePoint {
    float sx, sy;      // position relative to the centre, scaled so a full marble spans -1..1
    float r;           // distance from the centre in picture units
    float radius;      // the sphere's radius in picture units
    float nx, ny, nz;  // surface normal, clamped to the edge outside the disc
    float cover;       // share of the pixel inside the disc
};

inline SpherePoint SphereAt(float x, float y, float px, float cx = 0, float cy = 0, float radius = 0) {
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
inline PaintedPixel ShadeGlass(const SpherePoint& s, Rgb c, const Gloss& g = {}) {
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
    PaintedPixel out{channel(c.r), channel(c.g), channel(c.b), 0};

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

// Signed distance to a five-pointed star pointing up (outer radius r, inner ratio rf).
inline float StarDistance(float x, float y, float r, float rf) {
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

// ---- Shape helpers: signed distances, negative inside, in picture units.

struct P2 {
    float x, y;
};

inline float SegmentDistance(float x, float y, P2 a, P2 b) {
    float bx = b.x - a.x, by = b.y - a.y, qx = x - a.x, qy = y - a.y;
    float h = Clamp01((qx * bx + qy * by) / std::max(bx * bx + by * by, 1e-12f));
    return std::hypot(qx - bx * h, qy - by * h);
}

// Distance to an open polyline (its centre line).
inline float PolylineDistance(float x, float y, std::span<const P2> pts) {
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(x, y, pts[i], pts[i + 1]));
    return d;
}

// Signed distance to a closed polygon (any winding).
inline float PolygonDistance(float x, float y, std::span<const P2> v) {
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

inline float BoxDistance(float x, float y, float hx, float hy, float round = 0) {
    float qx = std::fabs(x) - hx + round, qy = std::fabs(y) - hy + round;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}

inline P2 Rotate(float x, float y, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {x * c + y * s, -x * s + y * c};
}

// ---- Noise for clouds, frost and flames.

inline float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

inline float ValueNoise(float x, float y, int seed) {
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
inline float Fbm(float x, float y, int seed) {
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

inline Rgb Hue(float h) {
    h -= std::floor(h);
    auto f = [&](float n) {
        float k = std::fmod(n + h * 6, 6.0f);
        return 1 - std::clamp(std::min(k, 4 - k), 0.0f, 1.0f);
    };
    return {f(5), f(3), f(1)};
}

// The "spark" picture's painter, for pictures that carry a spark of their own.
PaintedPixel PaintSpark(float x, float y, float px, int variant);

}  // namespace platform
