#pragma once
// Turns a sorted draw list into pixels through an SDL renderer, for the window and for
// offscreen shots alike.
//
// Pictures: `size` is the drawn region in pixels (after any uv crop); u0 > u1 or v0 > v1
// mirror the picture. An empty picture name draws a solid rectangle in the item's colour,
// an unknown one a magenta square.
// Text: laid out in the box `center` +- `size` / 2, aligned left, centred or right in it and
// centred vertically; a box of no width anchors the text at `center`.
#include <array>
#include <list>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/DrawList.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SoftBlit.h"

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
    // Pictures share pages of this size; a bigger one gets a texture of its own.
    static constexpr int kAtlasPage = 2048;
    static constexpr int kTextPage = 2048;
    // A layer this short is drawn as it is; caching it would cost more than it saves.
    static constexpr size_t kMinCachedItems = 4;

    // `target`, for a software renderer, is the surface it draws into: with it, copies and
    // fills are blended straight into its pixels by our own loops (see SoftBlit.h), and
    // SDL's software renderer is left only what those do not cover.
    Rasterizer(SDL_Renderer* renderer, Pictures& pictures, FontFiles fonts, Log& log,
               SDL_Surface* target = nullptr);
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Clears the output, fills the viewport with the list's background and draws the items.
    void Draw(const DrawList& list, const Viewport& view);
    // Places every picture's copies in the atlas now, tallest first, so the pages fill
    // tightly; each is painted and joins its place on first use, its page made with the
    // first. Without it pictures are placed on first use, in that order.
    void Prepare();
    // The software renderer's surface, when it changes (a window's, after a resize);
    // nullptr, or a surface of another kind, leaves everything to SDL.
    void SetTarget(SDL_Surface* target);
    // The target's pixels may no longer be the last frame's (a window's surface made
    // anew): the next frame is drawn whole.
    void Invalidate() { drawn_ = {}; }
    // Forgets the cached still layer, so the next frame draws everything afresh.
    void DropLayer() { layerItems_.clear(); }

    // What the last Draw cost: copy calls made, and how often the texture changed between
    // one and the next (the first texture counts).
    struct Stats {
        int drawCalls = 0;
        int textureSwitches = 0;
        int cachedItems = 0;  // items the still layer stood for
        int skipped = 0;      // items invisible: transparent or wholly outside their clip
        int stretched = 0;    // copies drawn from a stretched copy made earlier
        int own = 0;          // copies and fills our own loops drew into the target
        int64_t pixels = 0;   // pixels those wrote
        int covered = 0;      // copies left out: opaque pixels drawn later hide them wholly
        int turned = 0;       // of `own`, turned copies
        int turnSources = 0;  // stretched pictures kept for turned copies after the frame
        int textPageHeight = 0;  // rows of the text page, once made
    };
    const Stats& stats() const { return stats_; }

private:
    // Pixels our loops read, ARGB8888.
    struct Image {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0, pitch = 0;  // pitch in pixels
        std::vector<uint32_t> held;
    };
    struct TextKey {
        std::string text;
        int pixels;
        TextAlign align;
        FontFace font;
        int outline;
        // Spelled out: the browser build's library has no <=> over std::string.
        bool operator<(const TextKey& o) const {
            return std::tie(text, pixels, align, font, outline) < std::tie(o.text, o.pixels, o.align, o.font, o.outline);
        }
    };
    struct CachedText {
        SDL_Texture* texture = nullptr;  // the text atlas, or `own` for a text too big for it
        TexturePtr own;
        SDL_Rect rect{};
        int width = 0, height = 0;
        std::list<TextKey>::iterator use;
    };
    // Where one picture copy sits: a page of the picture atlas, or a texture of its own.
    struct Slot {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0;
    };
    // Rows of rectangles filling a page from the top.
    struct Shelves {
        int size = 0;
        int height = 0;  // 0: as tall as it is wide
        int x = 0, y = 0, rowHeight = 0;
        bool Place(int w, int h, int& outX, int& outY);
    };

    // What a frame's picture depends on besides its items.
    struct Frame {
        Viewport view;
        Vector2 screen;
        Color background;
        int outputW = 0, outputH = 0;
        bool operator==(const Frame&) const;
    };

    void DrawItems(const DrawList& list, size_t begin, size_t end, const Viewport& view);
    void DrawPicture(const DrawItem& item, const Viewport& view);
    void DrawSliced(const Slot& slot, const PictureLevel& level, float slice, const SDL_FRect& dst, float border);
    void DrawText(const DrawItem& item, const Viewport& view);
    const Slot* PictureSlot(const Picture& picture, size_t level);
    const CachedText* Text(const std::string& text, int pixels, TextAlign align, FontFace font = FontFace::Text, int outline = 0);
    // The page texts share (with the stretched copies, under the software renderer).
    SDL_Texture* TextPage();
    // Empties the text page: every text and stretched copy in it goes. `full`: it went
    // for want of room, so it comes back twice as tall, up to square.
    void ClearTextPage(bool full = false);
    // The text page starts this tall and grows as it fills: a scene's few texts need a
    // sliver of it, and under OpenGL every row of it is held by the driver.
    static constexpr int kFirstTextPageHeight = 256;
    int textPageHeight_ = kFirstTextPageHeight;
    bool Clip(const DrawItem& item, const Viewport& view);
    bool Visible(const SDL_FRect& box, float rotation) const;
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle, const SDL_FPoint* pivot,
              SDL_RendererFlip flip);
    // A copy our own loops can draw into the target: not turned, drawn at its own size
    // in whole pixels, from a texture whose pixels we keep. False leaves it to SDL.
    // `opaque`, when known, is the part of the copy (from its corner) whose pixels are all
    // opaque. The copy is only noted down; RunCommands draws the frame's notes.
    // `pixels`, when given, stands for the texture's own (src is then in them).
    bool OwnCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_RendererFlip flip, bool solidWhite,
                 const SDL_Rect* opaque, const Image* pixels = nullptr);
    // Fills a rectangle of the target with an opaque colour.
    void OwnFill(const SDL_Rect& rect, uint32_t argb);
    // A copy SDL draws: at once, or noted down among ours when our loops draw the frame.
    void SdlCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle, const SDL_FPoint* pivot,
                 SDL_RendererFlip flip);
    // The part of a box of the target the current clip lets through; false for none.
    bool Area(const SDL_Rect& box, SDL_Rect& area) const;
    // Draws the noted copies in order, leaving out what later opaque ones cover.
    void RunCommands();
    // Draws what is noted so far: before pixels the notes read are overwritten or freed.
    void RunPending();
    bool Own() const { return target_ != nullptr && !buildingLayer_; }
    // SDL's queued drawing reaches the target before ours does.
    void Settle();
    // Sets a texture's pixels, and our copy of them under the software renderer.
    void Upload(SDL_Texture* texture, const SDL_Rect& rect, const void* pixels, int pitch);
    // A texture of kPageFormat for pages and stretched copies; under the software renderer
    // one whose own pixels our loops read.
    TexturePtr PageTexture(int w, int h);
    // Keeps a copy of a texture's pixels (ARGB8888, rows `pitch` bytes apart).
    void Mirror(SDL_Texture* texture, int w, int h, const void* pixels, int pitch);
    void Forget(const SDL_Texture* texture) {
        ++generation_;
        images_.erase(texture);
    }
    // Forgets every picture copy and lays the atlas out afresh: the library drew its
    // artists' pictures again at a new scale, and the old ones are gone.
    void DropPictures();
    void DrawBackground(const DrawList& list);
    // Draws the cached still layer when it still stands for the frame's first items,
    // making it afresh from what stood still since the last frame when it does not;
    // returns how many items it stood for.
    size_t DrawLayer(const DrawList& list, const Frame& frame);
    void SetClip(const SDL_Rect& clip);

    SDL_Renderer* renderer_;
    Pictures& pictures_;
    Log& log_;
    SDL_Rect viewportRect_{};
    SDL_Rect clipRect_{};
    sdl::FontCache fonts_;
    std::map<std::pair<const Picture*, size_t>, Slot> slots_;
    std::set<PictureId> reportedFiles_;  // file pictures whose failure was logged
    std::vector<TexturePtr> pages_;  // atlas pages, the last one filling; made on first use
    std::vector<TexturePtr> own_;    // pictures too big for a page
    Shelves shelves_;
    // Where Prepare placed each picture copy in the atlas before any was painted.
    struct Planned {
        size_t page = 0;
        int x = 0, y = 0;
    };
    std::map<std::pair<PictureId, size_t>, Planned> planned_;
    bool prepared_ = false;
    uint32_t pictureGeneration_ = 0;  // the library's file generation the copies were made at
    SDL_Texture* Page(size_t index);
    // Paints, all at once, the pictures of the list that are not painted yet.
    void PaintShown(const DrawList& list);
    std::vector<PictureId> missing_;
    // SDL's software renderer stretches a picture anew on every copy. There, pictures drawn
    // at another size are stretched once, by the same routine, into the text page (or,
    // when big, a texture of their own), and drawn from there pixel for pixel.
    bool software_ = false;
    struct StretchKey {
        int page, x, y, w, h, dw, dh;
        auto operator<=>(const StretchKey&) const = default;
    };
    // Looked up for most copies of every frame (hundreds), where a tree's walk missed the cache.
    struct StretchHash {
        size_t operator()(const StretchKey& k) const {
            uint64_t h = 1469598103934665603ull;
            for (int v : {k.page, k.x, k.y, k.w, k.h, k.dw, k.dh}) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    struct Stretched {
        SDL_Texture* texture = nullptr;  // the page, or `own` for a big one
        TexturePtr own;
        SDL_Rect rect{};
        bool solidWhite = false;  // every pixel opaque white: a fill in the tint
        SDL_Rect opaque{};        // the biggest wholly opaque rectangle in it
        Image image;              // its pixels on their own, for our loops
    };
    static constexpr size_t kBigStretched = 8;  // big stretched copies kept at most
    // Node-based: notes keep pointers into them.
    std::unordered_map<StretchKey, Stretched, StretchHash> stretched_;
    std::unordered_map<StretchKey, Stretched, StretchHash> bigStretched_;
    bool CopyStretched(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_RendererFlip flip);
    TexturePtr textPage_;
    Shelves textShelves_;
    std::map<TextKey, CachedText> texts_;
    std::list<TextKey> textUse_;  // most recent first
    Stats stats_;
    SDL_Texture* lastTexture_ = nullptr;

    // The items that stood still: the first `cachedCount_` items of a frame, drawn once
    // into `layer_` over the background, stand in for themselves while they stay the same.
    TexturePtr layer_;
    int layerW_ = 0, layerH_ = 0;
    std::vector<DrawItem> layerItems_;
    std::string layerTexts_;
    Frame layerFrame_;
    std::vector<DrawItem> previous_;  // last frame's items, to find what stands still
    std::string previousTexts_;
    Frame previousFrame_;
    const DrawList* list_ = nullptr;  // the list being drawn

    // Under the software renderer: the pixels of every texture (the pages' and stretched
    // copies' where SDL keeps them, the rest held here), and the surface drawn into.
    std::unordered_map<const SDL_Texture*, Image> images_;
    SDL_Surface* target_ = nullptr;
    // One frame's drawing under our loops, noted down in order.
    struct Command {
        // Turned: a turned copy our loops sample as SDL would (`image` at `src`, `turn`),
        // its turned box's corner at x, y.
        enum class Kind : uint8_t { Blend, Fill, Replace, Sdl, Turned };
        Kind kind = Kind::Blend;
        const Image* image = nullptr;
        SDL_Rect src{};
        int x = 0, y = 0;   // where the source's corner lands
        SDL_Rect area{};    // what it may touch: its box, clipped
        SDL_Rect opaque{};  // what it covers with opaque pixels
        soft::Tint tint;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        // For SDL's copies.
        SDL_Texture* texture = nullptr;
        bool hasSrc = false, hasPivot = false;
        SDL_FRect dst{};
        double angle = 0;
        SDL_FPoint pivot{};
        SDL_Rect clip{};
        soft::Turn turn;
    };
    std::vector<Command> commands_;
    std::vector<uint32_t> turnedRow_;
    // Pictures stretched for turned copies, kept while a frame or the one after uses them:
    // a copy that grows and shrinks as it turns (the aiming launcher breathes) is another
    // size nearly every frame, and kept with the other stretched copies those filled the
    // text page, which then had to be emptied and the frame drawn whole.
    struct TurnSource {
        Image image;
        uint64_t used = 0;  // the last frame that drew from it
    };
    std::unordered_map<StretchKey, TurnSource, StretchHash> turnSources_;
    uint64_t frames_ = 0;
    const Image* TurnSourceOf(size_t page, const Image& from, const SDL_Rect& src, int dw, int dh);
    // Notes a turned copy (of `dst` rounded to whole pixels) for our loops: false leaves it
    // to SDL (a right angle, another blend or scale mode, pixels we do not hold).
    bool OwnTurned(Command& c);
    // The picture in a page stretched to dw x dh, as SDL's software renderer stretches it:
    // made once, kept in the text page (or, when big, a texture of its own).
    const Stretched* StretchedCopy(size_t page, SDL_Texture* texture, const SDL_Rect& src, int dw, int dh);
    // Last frame's notes, to draw again only what changed: each note's fields as numbers.
    using CommandKey = std::array<uint64_t, 13>;
    static CommandKey KeyOf(const Command& c);
    // Fills dirty_ with the parts of the target to draw this frame (all of it when `whole`).
    void FindChanges(bool whole);
    void KeepKeys();
    std::vector<std::pair<CommandKey, uint32_t>> keys_, previousKeys_;  // previous: sorted
    std::vector<SDL_Rect> previousAreas_, dirty_;
    std::vector<uint32_t> matched_;
    std::vector<uint8_t> tiles_;
    // What the target holds: drawn by us into this surface, with these pixels.
    struct Drawn {
        const SDL_Surface* surface = nullptr;
        const void* pixels = nullptr;
        int w = 0, h = 0, pitch = 0;
        uint64_t generation = 0;
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawn_;
    uint64_t generation_ = 0;  // counts changes to pixels that notes read
    bool split_ = false;       // this frame's notes were drawn in more than one run
    std::vector<SDL_Rect> covers_, pieces_;
    std::vector<std::pair<uint32_t, uint32_t>> ranges_;
    bool buildingLayer_ = false;  // SDL draws into the layer texture meanwhile
    bool sdlPending_ = false;     // SDL has drawing queued that ours must wait for
};

}  // namespace platform::sdl
