// The launcher's looks, painted in code: "cannon", "cannon_2" and "cannon_3", seen from the
// front with the barrel up (+y). The current marble sits at the mouth, 0.79 of the half
// size above the middle, and the next one in the round socket 0.22 below the middle.
#include <cmath>

#include "shooting/ShootingTypes.h"
#include "platform/PictureShapes.h"

namespace shooting {

namespace {

using Rgba = platform::PaintedPixel;
using platform::BoxDistance;
using platform::Clamp01;
using platform::Cover;
using platform::Gloss;
using platform::Mix;
using platform::Over;
using platform::P2;
using platform::PolygonDistance;
using platform::Rgb;
using platform::ShadeGlass;
using platform::Smoothstep;
using platform::SphereAt;
using platform::SpherePoint;
using platform::WithAlpha;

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

}  // namespace

void RegisterPictures() {
    using platform::Pictures;
    Pictures::Register({"cannon", 256, Cannon, 0});
    Pictures::Register({"cannon_2", 256, Cannon, 1});
    Pictures::Register({"cannon_3", 256, Cannon, 2});
}

}  // namespace shooting
