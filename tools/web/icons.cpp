// Paints the browser edition's home-screen icons from the game's own marble pictures: a
// short chain of three marbles on the board's dark blue. Usage: marblechain_icons FOLDER
// writes FOLDER/icon-192.png and FOLDER/icon-512.png.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "platform/Engine.h"
#include "platform/Pictures.h"
#include "platform/sdl/Offscreen.h"

namespace {

struct Colour {
    float r, g, b, a;
};

// Bilinear sample of a picture level at u, v in 0..1.
Colour Sample(const platform::PictureLevel& l, float u, float v) {
    float x = u * static_cast<float>(l.width) - 0.5f, y = v * static_cast<float>(l.height) - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    Colour out{0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int px = std::clamp(x0 + dx, 0, l.width - 1), py = std::clamp(y0 + dy, 0, l.height - 1);
            float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const uint8_t* p = &l.rgba[(static_cast<size_t>(py) * l.width + px) * 4];
            float a = p[3] / 255.0f;
            // Premultiplied while filtering, so transparent edges do not darken.
            out.r += w * a * p[0] / 255.0f;
            out.g += w * a * p[1] / 255.0f;
            out.b += w * a * p[2] / 255.0f;
            out.a += w * a;
        }
    return out;
}

// The smallest halved copy still at least as large as the size drawn.
const platform::PictureLevel& LevelFor(const platform::Picture& p, int pixels) {
    const platform::PictureLevel* best = &p.levels.front();
    for (const auto& l : p.levels)
        if (l.width >= pixels) best = &l;
    return *best;
}

std::vector<uint8_t> Icon(platform::Pictures& library, int size) {
    std::vector<Colour> canvas(static_cast<size_t>(size) * size, Colour{0.07f, 0.11f, 0.24f, 1});
    struct Placed {
        const char* name;
        float cx, cy, diameter;  // in shares of the icon
    };
    // Inside the middle 80 %, which a round or rounded mask keeps.
    const Placed marbles[] = {{"marble_2", 0.30f, 0.66f, 0.34f}, {"marble_1", 0.50f, 0.44f, 0.34f},
                              {"marble_0", 0.70f, 0.62f, 0.34f}};
    for (const Placed& m : marbles) {
        const platform::Picture* picture = library.Find(m.name);
        if (!picture) continue;
        int d = static_cast<int>(std::lround(m.diameter * size));
        const platform::PictureLevel& level = LevelFor(*picture, d);
        int left = static_cast<int>(std::lround(m.cx * size)) - d / 2, top = static_cast<int>(std::lround(m.cy * size)) - d / 2;
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                int px = left + x, py = top + y;
                if (px < 0 || py < 0 || px >= size || py >= size) continue;
                Colour s = Sample(level, (x + 0.5f) / d, (y + 0.5f) / d);
                Colour& c = canvas[static_cast<size_t>(py) * size + px];
                c = {s.r + c.r * (1 - s.a), s.g + c.g * (1 - s.a), s.b + c.b * (1 - s.a), 1};
            }
    }
    std::vector<uint8_t> rgba;
    rgba.reserve(canvas.size() * 4);
    for (const Colour& c : canvas)
        for (float v : {c.r, c.g, c.b, c.a}) rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: marblechain_icons FOLDER\n");
        return 2;
    }
    platform::Engine engine({.echoLog = false});
    app::RegisterGameTypes(engine.registry());
    platform::Pictures library;
    for (const char* name : {"marble_0", "marble_1", "marble_2"})
        if (!library.Find(name)) {
            std::fprintf(stderr, "marblechain_icons: no picture %s\n", name);
            return 1;
        }
    for (int size : {192, 512}) {
        std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png", why;
        if (!platform::sdl::WritePng(path, size, size, Icon(library, size), why)) {
            std::fprintf(stderr, "marblechain_icons: %s\n", why.c_str());
            return 1;
        }
    }
    return 0;
}
