// The pictures of what bosses throw at the launcher, painted in code:
//   "boss_orb"      the frost orb: slows the launcher's shots and freezes it for a moment
//   "boss_bolt"     the hot bolt of a laser: a long freeze
//   "boss_curve"    the violet orb that swings on its way down
//   "boss_skull"    the homing skull
//   "boss_kunai"    the blade that seeks a chain marble
//   "boss_beam"     a beam's strip, white for tinting; "boss_muzzle" the glow where it starts
//   "boss_splash"   what a projectile leaves on the launcher, white for tinting
//   "boss_blocker"  a stone block that takes a shot with it; "boss_blocker_spiked" its studded kind
//   "launcher_frost" the ice crust over a stunned launcher, so the player sees why it waits
//   "boss_balloon"  a drifting balloon that takes a shot with it; "boss_balloon_basket" one
//                   with a basket under it that drops frost orbs
//   "hole_face_0" … "hole_face_20" the face round the hole, calm to frantic as the chain nears
//   "hole_smoke"    the puff the hole gives off while the chain is close
#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/BossTypes.h"
#include "platform/Pictures.h"

namespace bosses {

namespace {

using Px = platform::PaintedPixel;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
float Cover(float d, float px) { return Clamp01(0.5f - d / px); }
Px Over(Px dst, Px src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {};
    auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}
Px Paint(float r, float g, float b, float a) { return {Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)}; }
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}
// Light from the upper left on a ball of radius r.
float Lit(float x, float y, float r) {
    float d = std::hypot(x + 0.35f * r, y - 0.35f * r) / (1.4f * r);
    return 1.25f - 0.75f * Clamp01(d);
}

// A glowing orb with a bright core; variant picks the colour.
Px Orb(float x, float y, float px, int variant) {
    struct C {
        float r, g, b;
    };
    static const C kGlow[] = {{0.45f, 0.8f, 1.0f}, {1.0f, 0.35f, 0.1f}, {0.75f, 0.35f, 1.0f}};
    static const C kBody[] = {{0.2f, 0.55f, 0.95f}, {0.95f, 0.2f, 0.05f}, {0.5f, 0.15f, 0.8f}};
    const C g = kGlow[variant], b = kBody[variant];
    float r = std::hypot(x, y);
    Px out = Paint(g.r, g.g, g.b, (1 - Smooth(0.45f, 1.0f, r)) * 0.55f);
    float k = Lit(x, y, 0.5f);
    out = Over(out, Paint(b.r * k, b.g * k, b.b * k, Cover(r - 0.5f, px)));
    // Frost orbs carry a six-point crystal, hot ones a white-hot core, violet a ring.
    if (variant == 0) {
        float ang = std::atan2(y, x);
        float arm = std::fabs(std::sin(ang * 3)) * r;
        out = Over(out, Paint(1, 1, 1, Cover(arm - 0.03f, px) * (1 - Smooth(0.3f, 0.42f, r))));
    } else if (variant == 1) {
        out = Over(out, Paint(1, 0.95f, 0.7f, Cover(r - 0.2f, px)));
    } else {
        out = Over(out, Paint(0.95f, 0.8f, 1, Cover(std::fabs(r - 0.3f) - 0.035f, px)));
    }
    return Over(out, Paint(1, 1, 1, 0.7f * Cover(Ellipse(x, y, -0.18f, 0.2f, 0.12f, 0.08f), px)));
}

Px Skull(float x, float y, float px, int) {
    Px out = Paint(0.6f, 1.0f, 0.4f, (1 - Smooth(0.55f, 1.0f, std::hypot(x, y))) * 0.45f);
    float head = std::min(Ellipse(x, y, 0, 0.1f, 0.55f, 0.5f), Ellipse(x, y, 0, -0.35f, 0.3f, 0.25f));
    float k = Lit(x, y - 0.1f, 0.55f);
    out = Over(out, Paint(0.93f * k, 0.9f * k, 0.8f * k, Cover(head, px)));
    float eyes = std::min(Ellipse(x, y, -0.2f, 0.08f, 0.13f, 0.15f), Ellipse(x, y, 0.2f, 0.08f, 0.13f, 0.15f));
    out = Over(out, Paint(0.15f, 0.35f, 0.05f, Cover(eyes, px)));
    float teeth = std::max(std::fabs(y + 0.42f) - 0.07f, std::fabs(std::fmod(std::fabs(x) + 0.06f, 0.12f) - 0.06f) - 0.015f);
    if (std::fabs(x) < 0.22f) out = Over(out, Paint(0.2f, 0.2f, 0.15f, Cover(teeth, px)));
    return out;
}

// A blade pointing up, with a ring at its hilt.
Px Kunai(float x, float y, float px, int) {
    float blade = std::max(std::fabs(x) - 0.22f * Clamp01((0.9f - y) / 0.9f), std::fabs(y - 0.3f) - 0.6f);
    float shade = x < 0 ? 1.0f : 0.7f;
    Px out = Paint(0.75f * shade, 0.8f * shade, 0.88f * shade, Cover(blade, px));
    float grip = std::max(std::fabs(x) - 0.07f, std::fabs(y + 0.5f) - 0.2f);
    out = Over(out, Paint(0.3f, 0.15f, 0.1f, Cover(grip, px)));
    float ring = std::fabs(std::hypot(x, y + 0.82f) - 0.11f) - 0.035f;
    return Over(out, Paint(0.6f, 0.6f, 0.65f, Cover(ring, px)));
}

// Bright along the middle, fading to the edges; runs the picture's full height.
Px BeamStrip(float x, float, float, int) {
    float core = std::exp(-x * x / 0.02f);
    float glow = 1 - Smooth(0.0f, 1.0f, std::fabs(x));
    return {1, 1, 1, Clamp01(core + 0.55f * glow)};
}

Px Muzzle(float x, float y, float, int) {
    float r = std::hypot(x, y);
    float ang = std::atan2(y, x);
    float rays = std::pow(std::fabs(std::cos(ang * 4)), 8.0f) * (1 - Smooth(0.2f, 1.0f, r));
    return Paint(1, 0.75f + 0.25f * (1 - r), 0.6f, Clamp01(rays * 0.8f + (1 - Smooth(0.0f, 0.5f, r))));
}

// A splat of droplets round a soft middle.
Px Splash(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    float ang = std::atan2(y, x);
    float lobes = 0.45f + 0.12f * std::cos(ang * 7) + 0.06f * std::cos(ang * 3 + 1);
    float a = Cover(r - lobes, px) * 0.85f;
    for (int i = 0; i < 6; ++i) {
        float t = static_cast<float>(i) * 1.047f + 0.4f;
        a = std::max(a, Cover(std::hypot(x - 0.72f * std::cos(t), y - 0.72f * std::sin(t)) - 0.08f, px));
    }
    return {1, 1, 1, a};
}

// Ice over the launcher: a pale crust with shards round the rim, see-through in the middle.
Px Frost(float x, float y, float px, int) {
    float r = std::hypot(x, y);
    float ang = std::atan2(y, x);
    float shards = 0.78f + 0.14f * std::pow(std::fabs(std::cos(ang * 5 + 0.3f)), 3.0f);
    float crust = Cover(r - shards, px) * (0.35f + 0.5f * Smooth(0.3f, 0.8f, r));
    Px out = Paint(0.75f, 0.9f, 1.0f, crust);
    float crack = std::fabs(std::sin(ang * 9) * r - 0.02f);
    out = Over(out, Paint(1, 1, 1, Cover(crack - 0.012f, px) * Smooth(0.25f, 0.6f, r) * (1 - Smooth(0.8f, 0.9f, r))));
    return Over(out, Paint(1, 1, 1, 0.8f * Cover(Ellipse(x, y, -0.35f, 0.45f, 0.16f, 0.07f), px)));
}

// A rounded stone block, lit from the upper left, with cracks; the second kind has studs.
Px Blocker(float x, float y, float px, int variant) {
    auto box = [&](float hw, float hh, float r) {
        float qx = std::fabs(x) - (hw - r), qy = std::fabs(y) - (hh - r);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
    const float d = box(0.92f, 0.62f, 0.18f);
    float k = 1.1f - 0.35f * Clamp01((x - y + 1.5f) / 3);
    Px out = Paint(0.25f, 0.2f, 0.3f, Cover(d, px));  // dark rim
    out = Over(out, Paint(0.56f * k, 0.5f * k, 0.62f * k, Cover(box(0.84f, 0.54f, 0.14f), px)));
    float crack = std::fabs(y - 0.25f * std::sin(x * 7) - 0.05f) - 0.018f;
    if (std::fabs(x) < 0.6f) out = Over(out, Paint(0.2f, 0.16f, 0.25f, Cover(crack, px) * 0.8f));
    if (variant == 1)
        for (float sx : {-0.55f, 0.0f, 0.55f}) {
            float stud = std::hypot(x - sx, y - 0.3f) - 0.1f;
            out = Over(out, Paint(0.95f, 0.75f, 0.3f, Cover(stud, px)));
        }
    return out;
}

// A round balloon with a shine, a knot and a string; the second kind carries a basket.
Px Balloon(float x, float y, float px, int variant) {
    Px out{};
    const float stringX = 0.03f * std::sin(y * 9);
    float string = std::max(std::fabs(x - stringX) - 0.012f, std::fabs(y + 0.62f) - 0.3f);
    out = Over(out, Paint(0.85f, 0.85f, 0.8f, Cover(string, px)));
    if (variant == 1) {
        float basket = std::max(std::fabs(x) - 0.2f + 0.05f * (y + 0.85f), std::fabs(y + 0.85f) - 0.12f);
        float weave = std::fabs(std::fmod(std::fabs(x) + 0.05f, 0.1f) - 0.05f) - 0.012f;
        out = Over(out, Paint(0.55f, 0.35f, 0.15f, Cover(basket, px)));
        out = Over(out, Paint(0.35f, 0.2f, 0.08f, Cover(std::max(basket, weave), px) * 0.7f));
    }
    float knot = std::max(std::fabs(x) - 0.06f + 0.5f * (y + 0.3f), -(y + 0.38f));
    float body = Ellipse(x, y, 0, 0.28f, 0.5f, 0.6f);
    float k = Lit(x, y - 0.28f, 0.55f);
    const float r = variant == 1 ? 0.95f : 0.95f, g = variant == 1 ? 0.6f : 0.25f, b = variant == 1 ? 0.15f : 0.3f;
    out = Over(out, Paint(r * 0.8f, g * 0.8f, b * 0.8f, Cover(std::min(knot, body), px)));
    out = Over(out, Paint(r * k, g * k, b * k, Cover(body + 0.02f, px)));
    return Over(out, Paint(1, 1, 1, 0.75f * Cover(Ellipse(x, y, -0.2f, 0.55f, 0.1f, 0.16f), px)));
}

// The face round the hole: the hole shows through its open mouth; as `variant` (0 to 20)
// rises the chain is nearer, the skin goes from calm green to red, the eyes widen and the
// brows draw down.
Px HoleFace(float x, float y, float px, int variant) {
    const float t = static_cast<float>(variant) / 20;
    const float sr = 0.35f + 0.6f * t, sg = 0.75f - 0.5f * t, sb = 0.4f - 0.2f * t;
    Px out{};
    // The lips: a ring round the hole, thicker as the mouth strains, lit from above.
    const float lipIn = 0.6f, lipWidth = 0.06f + 0.06f * t;
    float lips = std::fabs(std::hypot(x, y) - lipIn - lipWidth) - lipWidth;
    float k = 1.05f + 0.2f * Clamp01(y);
    out = Over(out, Paint(sr * 0.5f, sg * 0.5f, sb * 0.5f, Cover(lips - 0.025f, px)));
    out = Over(out, Paint(sr * k, sg * k, sb * k, Cover(lips, px)));
    // Eyes up at the corners, clear of the mouth.
    for (float side : {-1.0f, 1.0f}) {
        const float ex = side * 0.62f, ey = 0.66f, er = 0.12f + 0.06f * t;
        out = Over(out, Paint(0.15f, 0.1f, 0.1f, Cover(std::hypot(x - ex, y - ey) - er - 0.03f, px)));
        out = Over(out, Paint(1, 1, 0.95f, Cover(std::hypot(x - ex, y - ey) - er, px)));
        // The pupils look down into the hole, shrinking with fright.
        const float pr = 0.065f - 0.03f * t;
        out = Over(out, Paint(0.05f, 0.05f, 0.05f, Cover(std::hypot(x - ex + side * 0.03f, y - ey + 0.04f) - pr, px)));
        // A brow: level when calm, drawn down to the middle when alarmed.
        const float slope = side * (0.1f - 0.8f * t);
        float brow = std::max(std::fabs((y - ey - er - 0.07f) - slope * (x - ex)) - 0.03f, std::fabs(x - ex) - 0.15f);
        out = Over(out, Paint(0.3f * sr, 0.3f * sg, 0.3f * sb, Cover(brow, px)));
    }
    return out;
}

// A soft grey puff of smoke.
Px Smoke(float x, float y, float px, int) {
    float a = 0;
    const float puffs[][3] = {{0, 0, 0.45f}, {-0.35f, -0.1f, 0.3f}, {0.35f, -0.05f, 0.32f}, {0.1f, 0.35f, 0.3f}};
    for (const auto& c : puffs) a = std::max(a, Cover(std::hypot(x - c[0], y - c[1]) - c[2], px) * (0.5f + 0.3f * (y - c[1] + c[2])));
    return Paint(0.82f, 0.82f, 0.85f, Clamp01(a) * 0.85f);
}

}  // namespace

void RegisterAttackPictures() {
    using platform::Pictures;
    Pictures::Register({"boss_orb", 128, Orb, 0});
    Pictures::Register({"boss_bolt", 128, Orb, 1});
    Pictures::Register({"boss_curve", 128, Orb, 2});
    Pictures::Register({"boss_skull", 128, Skull, 0});
    Pictures::Register({"boss_kunai", 128, Kunai, 0});
    Pictures::Register({"boss_beam", 64, BeamStrip, 0, 256});
    Pictures::Register({"boss_muzzle", 128, Muzzle, 0});
    Pictures::Register({"boss_splash", 128, Splash, 0});
    Pictures::Register({"launcher_frost", 128, Frost, 0});
    Pictures::Register({"boss_blocker", 128, Blocker, 0});
    Pictures::Register({"boss_blocker_spiked", 128, Blocker, 1});
    Pictures::Register({"boss_balloon", 128, Balloon, 0});
    Pictures::Register({"boss_balloon_basket", 128, Balloon, 1});
    for (int i = 0; i <= 20; ++i) Pictures::Register({"hole_face_" + std::to_string(i), 128, HoleFace, i});
    Pictures::Register({"hole_smoke", 128, Smoke, 0});
}

}  // namespace bosses
