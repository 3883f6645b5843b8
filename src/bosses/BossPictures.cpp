// The boss pictures, painted in code like every picture of the game:
//   "boss_blue", "boss_frost", "boss_green"  the bosses, facing the player, feet at the bottom
//   "boss_flier"   the small ice flier that seeks a chain marble
//   "boss_shot"    a boss's plain projectile
//   "boss_hit"     the burst of a hit, white for tinting
//   "boss_bar"     a life bar's glossy fill, white for tinting; "boss_bar_back" its frame
#include <algorithm>
#include <cmath>

#include "bosses/BossTypes.h"
#include "platform/PictureShapes.h"

namespace bosses {

namespace {

using Px = platform::PaintedPixel;
using platform::Clamp01;
using platform::Cover;
using platform::MixRgb;
using platform::Over;
using platform::Rgb;
using platform::SegmentDistance;
using platform::Smoothstep;

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}
// A triangle's signed distance, near enough for crisp edges.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px0, float py0, float px1, float py1) {
        float ex = px1 - px0, ey = py1 - py0;
        float len = std::hypot(ex, ey);
        return ((x - px0) * ey - (y - py0) * ex) / len;
    };
    float s = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? -1.0f : 1.0f;
    return std::max({s * edge(ax, ay, bx, by), s * edge(bx, by, cx, cy), s * edge(cx, cy, ax, ay)});
}

Px Paint(Rgb c, float a) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), a}; }
Rgb Scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Lit from the upper left: lighter there, darker towards the lower right and the rim.
Rgb Shade(Rgb c, float x, float y, float cx, float cy, float rx, float ry) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float r = std::min(1.0f, std::hypot(nx, ny));
    float light = 0.75f + 0.45f * Clamp01(0.5f - 0.5f * nx + 0.5f * ny) - 0.35f * std::pow(r, 3.0f);
    float gloss = std::exp(-((nx + 0.38f) * (nx + 0.38f) + (ny - 0.45f) * (ny - 0.45f)) / 0.03f);
    return MixRgb(Scale(c, light), {1, 1, 1}, 0.7f * gloss);
}

struct BossLook {
    Rgb body, belly, dark, eye;
};
constexpr BossLook kLooks[] = {
    {{0.18f, 0.46f, 0.95f}, {0.55f, 0.78f, 1.0f}, {0.05f, 0.12f, 0.35f}, {1.0f, 0.85f, 0.2f}},   // blue
    {{0.55f, 0.88f, 0.98f}, {0.88f, 0.97f, 1.0f}, {0.1f, 0.3f, 0.45f}, {0.3f, 0.55f, 1.0f}},     // frost
    {{0.22f, 0.72f, 0.32f}, {0.66f, 0.92f, 0.55f}, {0.06f, 0.25f, 0.1f}, {1.0f, 0.35f, 0.25f}},  // green
};

Px Boss(float x, float y, float px, int variant) {
    const BossLook& look = kLooks[std::clamp(variant, 0, 2)];
    Px out{};
    // Feet, behind the body.
    for (float side : {-1.0f, 1.0f}) {
        float d = Ellipse(x, y, side * 0.38f, -0.82f, 0.2f, 0.12f);
        out = Over(out, Paint(Shade(look.dark, x, y, side * 0.38f, -0.82f, 0.2f, 0.12f), Cover(d, px)));
    }
    // What grows on top: horns, ice spikes or feelers.
    if (variant == 0) {
        for (float side : {-1.0f, 1.0f}) {
            float d = Triangle(x, y, side * 0.22f, 0.45f, side * 0.58f, 0.4f, side * 0.55f, 0.95f);
            out = Over(out, Paint(MixRgb({1, 0.95f, 0.8f}, {0.75f, 0.65f, 0.5f}, Clamp01(0.5f - y * 0.5f)), Cover(d, px)));
        }
    } else if (variant == 1) {
        const float spikes[3][2] = {{-0.4f, 0.85f}, {0.0f, 0.98f}, {0.4f, 0.85f}};
        for (const auto& s : spikes) {
            float d = Triangle(x, y, s[0] - 0.17f, 0.35f, s[0] + 0.17f, 0.35f, s[0], s[1]);
            Rgb c = MixRgb({0.85f, 0.97f, 1.0f}, {0.45f, 0.75f, 0.95f}, Clamp01((x - s[0]) * 3 + 0.5f));
            out = Over(out, Paint(c, Cover(d, px) * 0.95f));
        }
    } else {
        for (float side : {-1.0f, 1.0f}) {
            float stalk = SegmentDistance(x, y, {side * 0.2f, 0.5f}, {side * 0.45f, 0.88f}) - 0.035f;
            out = Over(out, Paint(look.dark, Cover(stalk, px)));
            float tip = Ellipse(x, y, side * 0.47f, 0.9f, 0.08f, 0.08f);
            out = Over(out, Paint(Shade(look.eye, x, y, side * 0.47f, 0.9f, 0.08f, 0.08f), Cover(tip, px)));
        }
    }
    // The body and its belly.
    const float cx = 0, cy = -0.08f, rx = 0.8f, ry = 0.72f;
    float body = Ellipse(x, y, cx, cy, rx, ry);
    out = Over(out, Paint(Scale(look.dark, 0.8f), Cover(body - 0.03f, px)));
    out = Over(out, Paint(Shade(look.body, x, y, cx, cy, rx, ry), Cover(body, px)));
    float belly = Ellipse(x, y, 0, -0.36f, 0.46f, 0.34f);
    out = Over(out, Paint(Shade(look.belly, x, y, 0, -0.2f, 0.6f, 0.5f), Cover(belly, px) * 0.85f));
    // Eyes under angry brows.
    for (float side : {-1.0f, 1.0f}) {
        float white = Ellipse(x, y, side * 0.28f, 0.12f, 0.17f, 0.2f);
        out = Over(out, Paint({1, 1, 1}, Cover(white, px)));
        float iris = Ellipse(x, y, side * 0.25f, 0.08f, 0.1f, 0.12f);
        out = Over(out, Paint(Shade(look.eye, x, y, side * 0.25f, 0.08f, 0.1f, 0.12f), Cover(iris, px)));
        float pupil = Ellipse(x, y, side * 0.24f, 0.07f, 0.05f, 0.07f);
        out = Over(out, Paint({0.02f, 0.02f, 0.05f}, Cover(pupil, px)));
        float glint = Ellipse(x, y, side * 0.24f - 0.03f, 0.12f, 0.025f, 0.025f);
        out = Over(out, Paint({1, 1, 1}, Cover(glint, px)));
        float brow = SegmentDistance(x, y, {side * 0.1f, 0.3f}, {side * 0.44f, 0.4f}) - 0.045f;
        out = Over(out, Paint(look.dark, Cover(brow, px)));
    }
    // A wide grin with two fangs.
    float mouth = std::max(Ellipse(x, y, 0, -0.2f, 0.3f, 0.16f), -(y + 0.2f));
    out = Over(out, Paint({0.25f, 0.02f, 0.06f}, Cover(mouth, px)));
    for (float side : {-1.0f, 1.0f}) {
        float fang = Triangle(x, y, side * 0.2f, -0.2f, side * 0.08f, -0.2f, side * 0.14f, -0.31f);
        out = Over(out, Paint({1, 1, 0.95f}, Cover(fang, px)));
    }
    return out;
}

// An ice shard with two little wings.
Px Flier(float x, float y, float px, int) {
    Px out{};
    for (float side : {-1.0f, 1.0f}) {
        float wing = Ellipse(x, y, side * 0.52f, 0.12f, 0.36f, 0.2f);
        out = Over(out, Paint({0.85f, 0.95f, 1.0f}, Cover(wing, px) * 0.75f));
    }
    float shard = std::max(std::fabs(x) * 1.6f + std::fabs(y) - 0.85f, -1.0f) * 0.5f;
    Rgb c = MixRgb({0.9f, 0.98f, 1.0f}, {0.35f, 0.7f, 0.95f}, Clamp01(0.5f + x * 0.9f - y * 0.4f));
    out = Over(out, Paint({0.15f, 0.4f, 0.6f}, Cover(shard - 0.02f, px)));
    out = Over(out, Paint(c, Cover(shard, px)));
    float eye = Ellipse(x, y, 0, 0.05f, 0.09f, 0.11f);
    out = Over(out, Paint({0.05f, 0.1f, 0.3f}, Cover(eye, px)));
    return out;
}

// A spiked orb glowing red-orange.
Px Shot(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    float ang = std::atan2(y, x);
    float spikes = 0.62f + 0.2f * std::pow(std::fabs(std::cos(ang * 4)), 6.0f);
    Px out = Paint({1, 0.55f, 0.15f}, (1 - Smoothstep(0.5f, 1.0f, r)) * 0.45f);
    out = Over(out, Paint({0.35f, 0.05f, 0.05f}, Cover(r - spikes, px)));
    float core = r - 0.5f;
    out = Over(out, Paint(Shade({0.95f, 0.25f, 0.1f}, x, y, 0, 0, 0.5f, 0.5f), Cover(core, px)));
    return out;
}

// A white star burst with a soft middle.
Px Hit(float x, float y, float, int) {
    float r = std::hypot(x, y);
    float ang = std::atan2(y, x);
    float rays = std::pow(std::fabs(std::cos(ang * 5)), 10.0f) * (1 - Smoothstep(0.2f, 1.0f, r));
    float glow = 1 - Smoothstep(0.0f, 0.55f, r);
    return {1, 1, 1, Clamp01(rays + glow)};
}

// Light along the top, shade along the bottom; square ends.
Px Bar(float, float y, float, int) {
    float k = 0.72f + 0.28f * Clamp01(0.5f + 0.5f * y) + 0.25f * std::exp(-(y - 0.45f) * (y - 0.45f) / 0.02f);
    return {Clamp01(k), Clamp01(k), Clamp01(k), 1};
}

// A dark rounded frame for the bar, worked out in pixels of its 256 x 32 picture.
Px BarBack(float x, float y, float, int) {
    auto box = [&](float inset) {
        const float r = 14 - inset;
        float qx = std::fabs(x) * 128 - (127 - inset - r), qy = std::fabs(y) * 16 - (15 - inset - r);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
    Px out = Paint({0.9f, 0.92f, 1.0f}, Clamp01(0.5f - box(0)) * 0.9f);
    return Over(out, Paint({0.06f, 0.07f, 0.16f}, Clamp01(0.5f - box(3))));
}

}  // namespace

void RegisterPictures() {
    using platform::Pictures;
    Pictures::Register({"boss_blue", 256, Boss, 0});
    Pictures::Register({"boss_frost", 256, Boss, 1});
    Pictures::Register({"boss_green", 256, Boss, 2});
    Pictures::Register({"boss_flier", 128, Flier, 0});
    Pictures::Register({"boss_shot", 128, Shot, 0});
    Pictures::Register({"boss_hit", 128, Hit, 0});
    Pictures::Register({"boss_bar", 256, Bar, 0, 32});
    Pictures::Register({"boss_bar_back", 256, BarBack, 0, 32});
}

}  // namespace bosses
