// The interface's own pictures, painted in code:
//   "board", "board_2", "board_3"  the level boards, a deep gradient in each look's hue
//   "switch_music_on", "switch_music_off", "switch_sound_on", "switch_sound_off"
//   the home screen's switches
#include <cmath>
#include <cstdint>

#include "meta/MetaTypes.h"
#include "platform/PictureShapes.h"

namespace meta {

namespace {

using Rgba = platform::PaintedPixel;
using platform::BoxDistance;
using platform::Clamp01;
using platform::Cover;
using platform::Mix;
using platform::Over;
using platform::P2;
using platform::PolygonDistance;
using platform::Rgb;
using platform::Rotate;
using platform::SegmentDistance;
using platform::Smoothstep;
using platform::WithAlpha;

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

}  // namespace

void RegisterPictures() {
    using platform::Pictures;
    Pictures::Register({"board", 256, Board, 0});
    Pictures::Register({"board_2", 256, Board, 1});
    Pictures::Register({"board_3", 256, Board, 2});
    Pictures::Register({"switch_music_on", 128, SwitchIcon, 0});
    Pictures::Register({"switch_music_off", 128, SwitchIcon, 1});
    Pictures::Register({"switch_sound_on", 128, SwitchIcon, 2});
    Pictures::Register({"switch_sound_off", 128, SwitchIcon, 3});
}

}  // namespace meta
