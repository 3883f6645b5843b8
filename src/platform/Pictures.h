#pragma once
// The picture library: every picture the game draws is made once into RGBA pixels, painted
// in code where it is procedural or rasterised from an artist's SVG file (content/art/).
// Each picture keeps a chain of halved copies so that small on-screen sizes stay smooth
// instead of shimmering.
//
// The library itself paints only plain shapes, white for tinting: "white", "circle",
// "ring", "rounded_rect", "star", "arrow", "glow" and "spark". The few game pictures that
// are procedural (the marbles, the bosses' light effects) are painted beside their kind in
// the game folders, with the helpers of platform/PictureShapes.h, and added by name through
// Pictures::Register when the game's types are registered; every other picture is an
// artist's file, added by content (Pictures::RegisterFile).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A picture by number, for draw lists: numbers are given out as names are first seen and
// stay the same for the whole run; a name no painter has gets one too, which draws as a
// magenta square.
using PictureId = uint32_t;
inline constexpr PictureId kNoPicture = 0;  // a plain rectangle in the item's colour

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
    // 0: square. In a wider picture x still runs -1..1 across it, so a unit of x is longer
    // than a unit of y there (px is a pixel of y).
    int height = 0;
    float slice = 0;  // as Picture::slice
    // An SVG file instead of a painter: rasterised at `size` times the screen's scale
    // (Pictures::SetScale) across, `height` likewise or 0 for the file's own shape.
    std::string file;
};

class Pictures {
public:
    // Game folders add the painters of their own pictures before anything is drawn. A name
    // the library already knows keeps its first painter.
    static void Register(PainterEntry entry);
    // Adds or replaces a picture drawn from an SVG file (content is read again when a
    // designer's folder changes it).
    static void RegisterFile(PainterEntry entry);
    // Whether the name is drawn from a file.
    static bool FromFile(std::string_view name);
    // Screen pixels per reference pixel for file pictures. A new scale once some are made
    // drops those, so each is drawn again at the new scale when next asked for; drawers
    // that keep made pictures by address see fileGeneration() move and forget them all.
    void SetScale(float scale);
    float scale() const { return scale_; }
    bool filesMade() const { return fileMade_; }
    uint32_t fileGeneration() const { return fileGeneration_; }
    // Why a file picture could not be made ("" when it could or was never asked for).
    std::string Failure(std::string_view name) const;

    // The picture, painted on the first ask; nullptr for a name the library lacks.
    const Picture* Find(std::string_view name);
    const Picture* Find(PictureId id);
    // Whether the library knows the name; paints nothing.
    static bool Has(std::string_view name);
    // The number of a name; kNoPicture for "".
    static PictureId Id(std::string_view name);
    // Whether a painter stands behind the number.
    static bool Known(PictureId id);
    // The name of a number; "" for none.
    static std::string_view Name(PictureId id);
    static std::vector<std::string> Names();
    // Whether the picture of a number is painted already (or has no painter to paint it).
    bool Painted(PictureId id) const;
    // Paints those of the pictures that are not painted yet, on a few threads at once, so a
    // frame that first shows many waits for the longest of them rather than their sum.
    void PaintMany(const std::vector<PictureId>& ids);
    // Paints everything painted in code now; artists' files are drawn when first shown,
    // so only those a scene shows cost its first frame.
    void PaintAll();
    // The sizes (width, height) of a picture's copies, from its painter alone; empty for a
    // name the library lacks. Paints nothing.
    static std::vector<std::pair<int, int>> LevelSizes(std::string_view name);

private:
    float scale_ = 1;
    bool fileMade_ = false;
    uint32_t fileGeneration_ = 0;
    std::map<std::string, std::string, std::less<>> failures_;
    std::map<std::string, Picture, std::less<>> painted_;
    std::vector<const Picture*> byId_;  // into painted_
};

}  // namespace platform
