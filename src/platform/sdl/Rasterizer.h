#pragma once
// Turns a sorted draw list into pixels through an SDL renderer, for the window and for
// offscreen shots alike.
//
// Pictures: `size` is the drawn region in pixels (after any uv crop); u0 > u1 or v0 > v1
// mirror the picture. An empty picture name draws a solid rectangle in the item's colour,
// an unknown one a magenta square.
// Text: laid out in the box `center` +- `size` / 2, aligned left, centred or right in it and
// centred vertically; a box of no width anchors the text at `center`.
#include <compare>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/DrawList.h"
#include "platform/sdl/FontCache.h"

namespace platform {
class Log;
class Pictures;
struct Picture;
struct PictureLevel;
}  // namespace platform

namespace platform::sdl {

// Where the list's screen lands in the renderer's output: output = list * scale + offset.
struct Viewport {
    float scale = 1;
    float offsetX = 0, offsetY = 0;
};

// Fits a logical screen into an output size, centred, keeping its proportions.
Viewport FitViewport(Vector2 logical, int outputWidth, int outputHeight);

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

class Rasterizer {
public:
    static constexpr size_t kTextCacheSize = 256;

    Rasterizer(SDL_Renderer* renderer, Pictures& pictures, std::string fontPath, Log& log);
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Clears the output, fills the viewport with the list's background and draws the items.
    void Draw(const DrawList& list, const Viewport& view);
    void Prepare();
    struct Stats {
        int drawCalls = 0;
        int textureSwitches = 0;
    };
    const Stats& stats() const { return stats_; }

private:
    struct TextKey {
        std::string text;
        int pixels;
        TextAlign align;
        auto operator<=>(const TextKey&) const = default;
    };
    struct CachedText {
        TexturePtr texture;
        int width = 0, height = 0;
        std::list<TextKey>::iterator use;
    };

    void DrawPicture(const DrawItem& item, const Viewport& view);
    void DrawSliced(SDL_Texture* texture, const PictureLevel& level, float slice, const SDL_FRect& dst, float border);
    void DrawText(const DrawItem& item, const Viewport& view);
    SDL_Texture* PictureTexture(const Picture& picture, size_t level);
    const CachedText* Text(const std::string& text, int pixels, TextAlign align);
    void Clip(const DrawItem& item, const Viewport& view);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle, const SDL_FPoint* pivot,
              SDL_RendererFlip flip);

    SDL_Renderer* renderer_;
    Pictures& pictures_;
    Log& log_;
    SDL_Rect viewportRect_{};
    sdl::FontCache fonts_;
    std::map<std::pair<std::string, size_t>, TexturePtr> pictureTextures_;
    std::map<TextKey, CachedText> texts_;
    std::list<TextKey> textUse_;  // most recent first
    Stats stats_;
    SDL_Texture* lastTexture_ = nullptr;
};

}  // namespace platform::sdl
