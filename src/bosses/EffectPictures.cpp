// The bosses' effects, painted in code because they are light rather than things: white
// or glowing shapes that are tinted, stretched and faded as they play, like particles.
//   "boss_hit"     the burst of a hit, white for tinting
//   "boss_beam"    a beam's strip, white for tinting; "boss_muzzle" the glow where it starts
//   "boss_splash"  what a projectile leaves on the launcher, white for tinting
//   "hole_smoke"   the puff the hole gives off while the chain is close
// The bosses themselves, what they throw and the hole's faces are artists' files (content/art/).
#include <algorithm>
#include <cmath>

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
Px Paint(float r, float g, float b, float a) { return {Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a)}; }

// A white star burst with a soft middle.
Px Hit(float x, float y, float, int) {
    float r = std::hypot(x, y);
    float ang = std::atan2(y, x);
    float rays = std::pow(std::fabs(std::cos(ang * 5)), 10.0f) * (1 - Smooth(0.2f, 1.0f, r));
    float glow = 1 - Smooth(0.0f, 0.55f, r);
    return {1, 1, 1, Clamp01(rays + glow)};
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

// A soft grey puff of smoke.
Px Smoke(float x, float y, float px, int) {
    float a = 0;
    const float puffs[][3] = {{0, 0, 0.45f}, {-0.35f, -0.1f, 0.3f}, {0.35f, -0.05f, 0.32f}, {0.1f, 0.35f, 0.3f}};
    for (const auto& c : puffs) a = std::max(a, Cover(std::hypot(x - c[0], y - c[1]) - c[2], px) * (0.5f + 0.3f * (y - c[1] + c[2])));
    return Paint(0.82f, 0.82f, 0.85f, Clamp01(a) * 0.85f);
}

}  // namespace

void RegisterEffectPictures() {
    using platform::Pictures;
    Pictures::Register({"boss_hit", 128, Hit, 0});
    Pictures::Register({"boss_beam", 64, BeamStrip, 0, 256});
    Pictures::Register({"boss_muzzle", 128, Muzzle, 0});
    Pictures::Register({"boss_splash", 128, Splash, 0});
    Pictures::Register({"hole_smoke", 128, Smoke, 0});
}

}  // namespace bosses
