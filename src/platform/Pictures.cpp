#include "platform/Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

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

struct MarbleColour {
    float r, g, b;
};
constexpr std::array<MarbleColour, 5> kMarbleColours{{
    {0.90f, 0.10f, 0.12f},  // red
    {1.00f, 0.80f, 0.08f},  // yellow
    {0.12f, 0.40f, 0.96f},  // blue
    {0.16f, 0.76f, 0.24f},  // green
    {0.60f, 0.22f, 0.90f},  // purple
}};

// A glossy glass sphere lit from the upper left: diffuse shading, a darker rim, light
// gathering inside on the far side, a sharp window reflection and a small hot spot.
Rgba Marble(float x, float y, float px, int variant) {
    const MarbleColour c = kMarbleColours[static_cast<size_t>(variant) % kMarbleColours.size()];
    const float radius = 1 - 1.5f * px;
    float r = std::hypot(x, y);
    // Outside the disc the shading continues from the edge, so filtering never pulls in
    // a foreign colour.
    float k = r > 0.999f * radius ? 0.999f * radius / r : 1.0f;
    float nx = x * k / radius, ny = y * k / radius;
    float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));

    const float lx = -0.48f, ly = 0.62f, lz = 0.62f;  // normalised below
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    float diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / ll);
    float hx = lx / ll, hy = ly / ll, hz = lz / ll + 1;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float glint = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 90.0f);

    float shade = 0.30f + 0.80f * diffuse;
    float glow = std::exp(-((nx - 0.28f) * (nx - 0.28f) + (ny + 0.38f) * (ny + 0.38f)) / 0.16f);
    float rim = std::pow(1 - nz, 2.2f);

    auto channel = [&](float base) {
        float v = base * shade;
        v += (0.35f + 0.65f * base) * glow * 0.38f;  // light through the glass, lighter hue
        v *= 1 - 0.55f * rim;
        return v;
    };
    Rgba out{channel(c.r), channel(c.g), channel(c.b), 0};

    // A reflected rim of light along the lower right edge, in a lighter shade of the glass.
    float lip = Smoothstep(0.84f, 0.985f, r / radius) * Clamp01((x * 0.55f - y * 0.83f) / std::max(r, 1e-4f)) * 0.45f;
    out.r = Mix(out.r, 0.45f + 0.55f * c.r, lip);
    out.g = Mix(out.g, 0.45f + 0.55f * c.g, lip);
    out.b = Mix(out.b, 0.45f + 0.55f * c.b, lip);

    // Window reflection: a rotated ellipse with a crisp edge near the top left.
    const float ang = 0.65f;
    float ex = x + 0.36f, ey = y - 0.44f;
    float rx = ex * std::cos(ang) + ey * std::sin(ang);
    float ry = -ex * std::sin(ang) + ey * std::cos(ang);
    float e = std::sqrt((rx / 0.29f) * (rx / 0.29f) + (ry / 0.15f) * (ry / 0.15f));
    float window = (1 - Smoothstep(0.72f, 1.0f, e)) * 0.82f;
    float white = Clamp01(window + glint * 0.9f);
    out.r = Clamp01(Mix(out.r, 1, white));
    out.g = Clamp01(Mix(out.g, 1, white));
    out.b = Clamp01(Mix(out.b, 1, white));
    out.a = Cover(r - radius, px);
    return out;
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

Rgba Board(float x, float y, float, int) {
    float t = (y + 1) / 2;  // 0 at the bottom, 1 at the top
    float vignette = 1 - 0.22f * Smoothstep(0.4f, 1.45f, std::hypot(x, y));
    float n = Grain(x, y) * 0.012f;
    return {(Mix(0.06f, 0.12f, t) + n) * vignette, (Mix(0.07f, 0.14f, t) + n) * vignette,
            (Mix(0.12f, 0.21f, t) + n) * vignette, 1};
}

struct Entry {
    const char* name;
    int size;
    Painter paint;
    int variant;
};

constexpr std::array<Entry, 14> kEntries{{
    {"white", 32, Solid, 0},
    {"circle", 128, SoftDisc, 0},
    {"ring", 128, Ring, 0},
    {"marble_0", 256, Marble, 0},
    {"marble_1", 256, Marble, 1},
    {"marble_2", 256, Marble, 2},
    {"marble_3", 256, Marble, 3},
    {"marble_4", 256, Marble, 4},
    {"marble_shadow", 128, MarbleShadow, 0},
    {"rounded_rect", 128, RoundedRect, 0},
    {"star", 128, Star, 0},
    {"arrow", 128, Arrow, 0},
    {"hole", 256, Hole, 0},
    {"board", 256, Board, 0},
}};

const Entry* FindEntry(std::string_view name) {
    for (const auto& e : kEntries)
        if (name == e.name) return &e;
    return nullptr;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); }

PictureLevel Paint(const Entry& e) {
    PictureLevel level{e.size, e.size, std::vector<uint8_t>(static_cast<size_t>(e.size) * e.size * 4)};
    float px = 2.0f / static_cast<float>(e.size);
    for (int j = 0; j < e.size; ++j) {
        for (int i = 0; i < e.size; ++i) {
            float x = -1 + (static_cast<float>(i) + 0.5f) * px;
            float y = 1 - (static_cast<float>(j) + 0.5f) * px;
            Rgba c = e.paint(x, y, px, e.variant);
            uint8_t* p = &level.rgba[(static_cast<size_t>(j) * e.size + i) * 4];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
    return level;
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
    const Entry* e = FindEntry(name);
    if (!e) return nullptr;
    Picture pic{e->name, {Paint(*e)}};
    while (std::min(pic.levels.back().width, pic.levels.back().height) > 4) pic.levels.push_back(Halve(pic.levels.back()));
    return &painted_.emplace(e->name, std::move(pic)).first->second;
}

bool Pictures::Has(std::string_view name) { return FindEntry(name) != nullptr; }

std::vector<std::string> Pictures::Names() {
    std::vector<std::string> out;
    for (const auto& e : kEntries)
        out.emplace_back(e.name);
    return out;
}

void Pictures::PaintAll() {
    for (const auto& e : kEntries)
        Find(e.name);
}

}  // namespace platform
