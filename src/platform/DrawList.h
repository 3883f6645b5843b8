#pragma once
// One frame's drawing, in screen pixels, sorted back to front. The world and the
// interface both fill it; a rasterizer (window or offscreen) turns it into pixels, and
// headless tests read it directly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Pictures.h"

namespace platform {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, pixels
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

enum class TextAlign : uint8_t { Left, Center, Right };
// Text sets running text and numbers; Display sets titles, buttons and the logo.
enum class FontFace : uint8_t { Text, Display };

struct DrawItem {
    enum class Kind : uint8_t { Picture, Text };
    Kind kind = Kind::Picture;
    PictureId picture = kNoPicture;  // a number from the picture library
    // The text: a run of the list's `texts` (DrawList::Text).
    uint32_t textStart = 0, textSize = 0;
    float fontSize = 24;  // pixels
    TextAlign align = TextAlign::Center;
    FontFace font = FontFace::Text;
    // Above 0 the text is drawn as its outline this many pixels wide, around where the
    // plain text would stand (a title's rim is this item drawn under the plain one).
    float outline = 0;
    Vector2 center{};  // pixels, y down
    Vector2 size{};    // pixels
    float rotation = 0;  // degrees, clockwise on screen
    Color color = Color::White();
    // The part of the picture to draw, in 0..1 picture coordinates (fill amounts crop it).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool clipped = false;
    ScreenRect clip;
    // For a picture with corners (Picture::slice): 0 stretches it whole; otherwise it is
    // drawn in nine pieces whose corners stay square, this many pixels across, or, below
    // 0, the picture's corner share of the box's shorter side.
    float sliceSize = 0;
    // Sort keys: layer (0 world, canvases above), then order, then depth (farther first),
    // then the sequence in which items were added.
    int layer = 0;
    int order = 0;
    float depth = 0;
    uint32_t sequence = 0;
    // The object that drew it, for tests and picking.
    uint64_t objectId = 0;
};

struct DrawList {
    std::vector<DrawItem> items;
    std::string texts;  // every text item's text, one after another
    Color background = Color::Black();
    Vector2 screen{};
    void Add(const DrawItem& item) {
        items.push_back(item);
        items.back().sequence = static_cast<uint32_t>(items.size() - 1);
    }
    // Adds a text item, its text kept in the list.
    void AddText(DrawItem item, std::string_view text) {
        item.textStart = static_cast<uint32_t>(texts.size());
        item.textSize = static_cast<uint32_t>(text.size());
        texts.append(text);
        Add(item);
    }
    std::string_view Text(const DrawItem& item) const {
        return std::string_view(texts).substr(item.textStart, item.textSize);
    }
    // Sorts by the keys alone (an index per item), then moves each item once.
    void Sort();
};

}  // namespace platform
