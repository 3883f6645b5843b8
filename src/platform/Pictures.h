#pragma once
// The picture library: every picture the game draws is painted here in code, once, into
// RGBA pixels. Each picture keeps a chain of halved copies so that small on-screen sizes
// stay smooth instead of shimmering.
//
// Marbles ("marble_0".."marble_4" by colour and the special ones "marble_hidden",
// "marble_black", "marble_ghost", "marble_multicolor", "marble_bomb", "marble_fire",
// "marble_thunder", "marble_ultimate", "marble_bombtime") fill their box. "symbol_0".."4"
// (circle, triangle, square, diamond, star: colours told apart without hue) and
// "ice_1".."4" (one to four ice layers) are drawn over a marble in the same box.
// "bombtime_0".."7" are the time bomb's dial showing that digit, drawn over its clock face.
// "cart" is the pusher seen from above with its front towards +y at rotation 0; "wheel"
// turns about its centre. "cannon" is the launcher with its barrel up (+y): the current
// marble sits at the mouth, 0.79 of the half size above the middle, and the next one in
// the round socket 0.22 below the middle. "glow", "spark", "ring", "circle" and "star" are white, for
// tinting. "track", "track_bed" and "track_rail" are the same all along x, so they stretch
// along a path; "track_dot" is the track's round end pad.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PictureLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha, rows top to bottom
    // Channel values 0..255 of one pixel: r, g, b, a.
    uint32_t Pixel(int x, int y) const;
    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

struct Picture {
    std::string name;
    std::vector<PictureLevel> levels;  // levels[0] is the full size, each next one half of it
    // Share of the picture's width and height at each edge that holds its corners, for
    // pictures that stretch without distorting them (0: none).
    float slice = 0;
    int width() const { return levels.front().width; }
    int height() const { return levels.front().height; }
};

// Where things lie across the track pictures ("track", "track_bed", "track_rail",
// "track_dot"), as shares of half the picture's height from its middle line: the groove
// is inside `groove`, each rail between `groove` and `rail`. "track_rail" is one rail whose
// metal fills `railFill` of its half height, so it draws (rail - groove) / railFill of a
// track's half width tall to match.
struct TrackLayout {
    static constexpr float groove = 0.44f, rail = 0.70f, railFill = 0.8f;
};

// What a painter gives for one pixel: straight alpha, channels 0..1.
struct PaintedPixel {
    float r = 0, g = 0, b = 0, a = 0;
};
// x and y run from -1 to 1 across the picture, y up; px is one pixel in those units.
using PixelPainter = PaintedPixel (*)(float x, float y, float px, int variant);
struct PainterEntry {
    std::string name;
    int size = 128;  // width in pixels
    PixelPainter paint = nullptr;
    int variant = 0;
    int height = 0;  // 0: square
    float slice = 0;
};

class Pictures {
public:
    // Game folders add the painters of their own pictures before anything is drawn. A name
    // the library already knows keeps its first painter.
    static void Register(PainterEntry entry);

    // The picture, painted on the first ask; nullptr for a name the library lacks.
    const Picture* Find(std::string_view name);
    // Whether the library knows the name; paints nothing.
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    // Paints everything now, so the first frames do not pay for it.
    void PaintAll();

private:
    std::map<std::string, Picture, std::less<>> painted_;
};

}  // namespace platform
