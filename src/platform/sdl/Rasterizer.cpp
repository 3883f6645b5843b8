/*
 * Turns a DrawList into SDL copies, or into pixel loops of its own when it can write the target
 * surface directly. Draw reuses a cached layer of unchanged leading items where it can, then walks
 * the remaining items in list order, and what is visible ends in Copy. Copy chooses between cached
 * stretched copies, commands queued for the loops, and SDL. Queued commands point at cached
 * images, so RunPending has to run them before such images are dropped. At the end of the frame
 * RunCommands redraws the tiles that differ from the frame before.
 */
#include "platform/sdl/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Pictures.h"

namespace platform::sdl {

namespace {
// Rounds to the nearest step after clamping: 0.5 gives 128 and 1.2 gives 255. The draw methods
// also use it to tell whether an item shows, so an alpha under about 0.002 rounds to 0 and counts
// as invisible.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// When the two do not meet, the result gets zero width and height at a's corner, which is what
// Clip tests for.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) out = {a.x, a.y, 0, 0};
    return out;
}
}  // namespace

// Fits the logical screen inside the output without changing its shape, and centres it. An 800x600
// screen in a 1920x1080 output gets min(2.4, 1.8) = 1.8 as scale, so it is 1440 wide and starts at
// x = 240, y = 0. A logical size of zero or less would divide badly and gives a default Viewport.
Viewport FitViewport(Vector2 logical, int outputWidth, int outputHeight) {
    if (logical.x <= 0 || logical.y <= 0) return {};
    float scale = std::min(static_cast<float>(outputWidth) / logical.x, static_cast<float>(outputHeight) / logical.y);
    return {scale, (static_cast<float>(outputWidth) - logical.x * scale) / 2,
            (static_cast<float>(outputHeight) - logical.y * scale) / 2};
}

Rasterizer::Rasterizer(SDL_Renderer* renderer, Pictures& pictures, FontFiles fonts, Log& log, SDL_Surface* target)
    : renderer_(renderer), pictures_(pictures), log_(log), fonts_(std::move(fonts), log) {
    // Noted here so that the first Draw does not take the pictures for changed and drop them.
    pictureGeneration_ = pictures.fileGeneration();
    shelves_.size = kAtlasPage;
    textShelves_ = {kTextPage, textPageHeight_};
    SDL_RendererInfo info{};
    // Has to be settled before SetTarget, which reads it and refuses any surface when the renderer
    // is not SDL's software one.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SetTarget(target);
}

// Accepts a surface for the loops, or leaves target_ null. The loops index the pixels as 32-bit
// words and step rows by pitch / 4, hence the demands for four bytes per pixel, a pitch divisible
// by four and no locking.
void Rasterizer::SetTarget(SDL_Surface* target) {
    target_ = nullptr;
    if (!software_ || !target || SDL_MUSTLOCK(target) || target->format->BytesPerPixel != 4 || target->pitch % 4 != 0)
        return;
    // The top byte of XRGB8888 is never read, so the same loops serve it.
    const Uint32 format = target->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) target_ = target;
}

// SDL queues its draw calls. What it still holds must reach the surface before the loops write
// there, or an older copy would land on top of a newer one.
void Rasterizer::Settle() {
    if (!sdlPending_) return;
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
}

// Keeps a copy of a texture's pixels that the loops can read. The incoming pitch is in bytes,
// while Image::pitch counts pixels. With null pixels the copy starts out clear and the caller
// fills it, as DrawLayer does.
void Rasterizer::Mirror(SDL_Texture* texture, int w, int h, const void* pixels, int pitch) {
    if (!software_ || !texture) return;
    // FindChanges compares this number with the last frame's, so a texture whose content was
    // replaced forces a whole redraw even where the commands look the same.
    ++generation_;
    Image& image = images_[texture];
    image.held.assign(static_cast<size_t>(w) * h, 0);
    if (pixels)
        for (int j = 0; j < h; ++j)
            std::memcpy(&image.held[static_cast<size_t>(j) * w], static_cast<const uint8_t*>(pixels) + static_cast<size_t>(j) * pitch,
                        static_cast<size_t>(w) * 4);
    image.pixels = image.held.data();
    image.width = w;
    image.height = h;
    image.pitch = w;
}

// Writes part of a texture and, where a held copy exists, the same part of that copy, so that SDL
// and the loops see the same pixels.
void Rasterizer::Upload(SDL_Texture* texture, const SDL_Rect& rect, const void* pixels, int pitch) {
    SDL_UpdateTexture(texture, &rect, pixels, pitch);
    auto found = images_.find(texture);
    // Pages from PageTexture have nothing in held: their Image points at the texture's own pixels,
    // which the update above has already changed.
    if (found == images_.end() || found->second.held.empty()) return;
    Image& image = found->second;
    for (int j = 0; j < rect.h; ++j)
        std::memcpy(&image.held[static_cast<size_t>(rect.y + j) * image.pitch + rect.x],
                    static_cast<const uint8_t*>(pixels) + static_cast<size_t>(j) * pitch, static_cast<size_t>(rect.w) * 4);
}

// Queues an upright copy for the loops. False means that the loops cannot do it and the caller
// must hand it to SDL; true means it is dealt with, even when nothing of it shows. The tint is
// read from the texture, so it must be set before the call. solidWhite says the source is white
// throughout, and opaque names a solid rectangle measured from the source's corner. pixels, when
// given, is read in place of the image kept for the texture.
bool Rasterizer::OwnCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_RendererFlip flip,
                         bool solidWhite, const SDL_Rect* opaque, const Image* pixels) {
    if (!Own()) return false;
    if (!pixels) {
        auto found = images_.find(texture);
        if (found == images_.end()) return false;
        pixels = &found->second;
    }
    const Image& image = *pixels;
    const SDL_Rect s = src ? *src : SDL_Rect{0, 0, image.width, image.height};
    // The whole pixels SDL's software renderer would cover.
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    // The loops copy pixel for pixel and cannot scale. Fractions are cut first, so a 32.7 wide box
    // still takes a 32 pixel source.
    if (static_cast<int>(dst.w) != s.w || static_cast<int>(dst.h) != s.h) return false;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Command c;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_GetTextureColorMod(texture, &c.tint.r, &c.tint.g, &c.tint.b);
    SDL_GetTextureAlphaMod(texture, &c.tint.a);
    // Replace is a plain memcpy of rows, which can neither tint nor mirror, so an unblended copy
    // is taken only when it needs neither.
    if (mode != SDL_BLENDMODE_BLEND && !(mode == SDL_BLENDMODE_NONE && c.tint.Plain() && flip == SDL_FLIP_NONE)) return false;
    // White blended with a tint is the tint itself, so a solid white source becomes a Fill and its
    // pixels need not be read.
    c.kind = mode == SDL_BLENDMODE_NONE ? Command::Kind::Replace : solidWhite ? Command::Kind::Fill : Command::Kind::Blend;
    c.image = &image;
    c.src = s;
    c.x = x;
    c.y = y;
    c.flip = flip;
    SDL_Rect box{x, y, s.w, s.h};
    if (!Area(box, c.area)) return true;
    // What it covers with opaque pixels, for what lies under it.
    if (c.kind == Command::Kind::Replace || (c.kind == Command::Kind::Fill && c.tint.a == 255))
        c.opaque = c.area;
    else if (opaque && c.tint.a == 255 && flip == SDL_FLIP_NONE && opaque->w > 0) {
        // Moves the solid rectangle to its place on the target and cuts it to what is shown: {4,
        // 4, 56, 24} in a copy drawn at (100, 50) covers {104, 54, 56, 24}. A mirrored copy claims
        // nothing, since its rectangle would lie elsewhere.
        SDL_Rect o{x + opaque->x, y + opaque->y, opaque->w, opaque->h};
        if (!SDL_IntersectRect(&o, &c.area, &c.opaque)) c.opaque = {};
    }
    commands_.push_back(c);
    return true;
}

// Tries to turn a command that SdlCopy has filled in for SDL into one for the loops. On success
// the command is queued here. On false its kind is still Sdl, and the caller queues it for SDL.
bool Rasterizer::OwnTurned(Command& c) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (SDL_GetTextureBlendMode(c.texture, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
        SDL_GetTextureScaleMode(c.texture, &scale) != 0)
        return false;
    auto found = images_.find(c.texture);
    if (found == images_.end()) return false;
    // SDL turns whole pixels: the box as its queue keeps it.
    const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
    const SDL_Rect s = c.hasSrc ? c.src : SDL_Rect{0, 0, found->second.width, found->second.height};
    const Image* image = &found->second;
    SDL_Rect from = s;
    if (s.w != w || s.h != h) {
        // Stretched first, as SDL does, the same way; only pages' pictures are kept so.
        if (scale == SDL_ScaleModeNearest) return false;
        // A kept stretched copy is identified by its page's index, so a texture that is not an
        // atlas page is left to SDL when it needs stretching.
        size_t page = 0;
        while (page < pages_.size() && pages_[page].get() != c.texture) ++page;
        if (page >= pages_.size()) return false;
        image = TurnSourceOf(page, found->second, s, w, h);
        if (!image) return false;
        from = {0, 0, w, h};
    }
    // Without a pivot the turn is about the middle of the box, as SDL does it.
    const float px = c.hasPivot ? c.pivot.x : c.dst.w / 2, py = c.hasPivot ? c.pivot.y : c.dst.h / 2;
    if (!soft::MakeTurn(w, h, c.angle, px, py, (c.flip & SDL_FLIP_HORIZONTAL) != 0, (c.flip & SDL_FLIP_VERTICAL) != 0,
                        scale != SDL_ScaleModeNearest, c.turn))
        return false;
    c.kind = Command::Kind::Turned;
    c.image = image;
    c.src = from;
    // The turned picture needs a box of its own, whose corner lies boxX, boxY away from the corner
    // of the upright one.
    c.x = static_cast<int>(c.dst.x) + c.turn.boxX;
    c.y = static_cast<int>(c.dst.y) + c.turn.boxY;
    // A copy that is wholly out of view is still queued, with an empty area that RunCommands
    // passes over. Returning false would queue it for SDL instead.
    if (!Area({c.x, c.y, c.turn.boxW, c.turn.boxH}, c.area)) c.area = {};
    commands_.push_back(c);
    return true;
}

// Returns the upright picture stretched to dw x dh, made on first use. The angle is not part of
// the key, so a picture that spins at one size is stretched once and then only turned. Null means
// the stretch failed.
const Rasterizer::Image* Rasterizer::TurnSourceOf(size_t page, const Image& from, const SDL_Rect& src, int dw, int dh) {
    const StretchKey key{static_cast<int>(page), src.x, src.y, src.w, src.h, dw, dh};
    auto [it, added] = turnSources_.try_emplace(key);
    TurnSource& kept = it->second;
    // Marks the entry as used in this frame. Draw drops those that have gone unused, after the
    // commands pointing at them have run.
    kept.used = frames_;
    if (!added) return &kept.image;
    Image& image = kept.image;
    image.held.assign(static_cast<size_t>(dw) * dh, 0);
    image.pixels = image.held.data();
    image.width = image.pitch = dw;
    image.height = dh;
    // The way SDL's software renderer stretches a copy before turning it.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> source(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(from.pixels), from.width, from.height, 32, from.pitch * 4, SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> to(
        SDL_CreateRGBSurfaceWithFormatFrom(image.held.data(), dw, dh, 32, dw * 4, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_Rect area = src;
    if (!source || !to || SDL_SoftStretchLinear(source.get(), &area, to.get(), nullptr) != 0) {
        // The entry was added before its pixels were ready. It is taken out again, or the next
        // call would find it and return a clear image.
        turnSources_.erase(it);
        return nullptr;
    }
    return &image;
}

// Cuts a box to the target and the current clip; false when nothing is left. A negative clip
// width, as in {0, 0, -1, -1}, stands for no clip. Needs target_ to be set.
bool Rasterizer::Area(const SDL_Rect& box, SDL_Rect& area) const {
    SDL_Rect a{0, 0, target_->w, target_->h};
    if (clipRect_.w >= 0 && !SDL_IntersectRect(&a, &clipRect_, &a)) return false;
    return SDL_IntersectRect(&a, &box, &area) == SDL_TRUE;
}

// Queues an opaque fill; the top byte of argb is ignored. It is cut to the target but not to
// clipRect_, and the whole filled area counts as a cover for what lies beneath.
void Rasterizer::OwnFill(const SDL_Rect& rect, uint32_t argb) {
    Command c;
    c.kind = Command::Kind::Fill;
    c.tint = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb), 255};
    SDL_Rect whole{0, 0, target_->w, target_->h};
    if (!SDL_IntersectRect(&whole, &rect, &c.area)) return;
    c.opaque = c.area;
    commands_.push_back(c);
}

namespace {
// SDL's software renderer cuts a turned copy's box to whole pixels and turns it about a
// point of that cut box, so a copy lands up to a pixel or two off (rails along a straight
// line stepped at every joint). The box is rounded here instead, and the point turned
// about moved so that every pixel lands where the true box puts it.
bool PlaceTurned(SDL_FRect& dst, double& angle, const SDL_FPoint* pivot, SDL_FPoint& about) {
    const float w = std::round(dst.w), h = std::round(dst.h);
    if (w < 1 || h < 1) return false;
    // The point that stays put, on the screen and in the rounded box.
    const float px = pivot ? pivot->x : dst.w / 2, py = pivot ? pivot->y : dst.h / 2;
    // The point that stays put, first on the screen, then scaled into the rounded box. x, y is the
    // rounded corner and dx, dy what that rounding lost. A 32x16 box at (10.2, 20) turned about
    // its middle has sx = 26.2, cx = 16, x = 10 and dx = 0.2.
    const double sx = dst.x + px, sy = dst.y + py;
    const double cx = px * w / dst.w, cy = py * h / dst.h;
    const double x = std::round(sx - cx), y = std::round(sy - cy);
    const double dx = sx - cx - x, dy = sy - cy - y;
    const double rad = angle * (kPi64 / 180), c = std::cos(rad), s = std::sin(rad);
    // The determinant of I - R, which the solution below divides by. It nears zero as the angle
    // nears a whole turn, hence the cut-off, which lies at about 0.006 degrees. The angle is
    // passed by reference, so the caller then sees 0 and makes a straight copy.
    const double det = 2 * (1 - c);
    // Turned so little that no pixel would move: drawn straight, the nearest fit.
    if (det < 1e-8) angle = 0;
    // Carrying on the example at 90 degrees: det is 2 and about becomes (16.1, 8.1). Turned about
    // that point, the middle of the box lands on (26.2, 28), where the unrounded box had it.
    dst = {static_cast<float>(x), static_cast<float>(y), w, h};
    if (angle == 0) {
        about = {static_cast<float>(cx), static_cast<float>(cy)};
        return true;
    }
    // Turning by R about q places the box's corner at x + q - R q: q solves (I - R) q =
    // (I - R) c + d.
    about = {static_cast<float>(cx + ((1 - c) * dx - s * dy) / det), static_cast<float>(cy + (s * dx + (1 - c) * dy) / det)};
    return true;
}
}  // namespace

// Draws through SDL at once, or, while Own() holds, queues the copy so that it keeps its place
// among the loops' commands. Under the software renderer a turned box is rounded by PlaceTurned
// first; one that rounds to less than a pixel is dropped.
void Rasterizer::SdlCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& placed, double angle,
                         const SDL_FPoint* pivot, SDL_RendererFlip flip) {
    SDL_FRect dst = placed;
    SDL_FPoint about{};
    if (software_ && angle != 0) {
        if (!PlaceTurned(dst, angle, pivot, about)) return;
        pivot = &about;
    }
    if (!Own()) {
        if (angle == 0 && flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, texture, src, &dst);
        else
            SDL_RenderCopyExF(renderer_, texture, src, &dst, angle, pivot, flip);
        sdlPending_ = true;
        return;
    }
    // Kept in its place among ours; what it may reach, turned, is the circle round its corners.
    Command c;
    c.kind = Command::Kind::Sdl;
    c.texture = texture;
    c.hasSrc = src != nullptr;
    if (src) c.src = *src;
    c.dst = dst;
    c.angle = angle;
    c.hasPivot = pivot != nullptr;
    if (pivot) c.pivot = *pivot;
    c.flip = flip;
    c.clip = clipRect_;
    // The tint belongs to the texture and the next item may change it before the queue runs, so
    // its value now goes into the command.
    SDL_GetTextureColorMod(texture, &c.tint.r, &c.tint.g, &c.tint.b);
    SDL_GetTextureAlphaMod(texture, &c.tint.a);
    if (angle != 0 && OwnTurned(c)) return;
    // The reach is the distance from the pivot to the farthest corner, plus 2 for filtering: a
    // 30x40 box turned about its middle reaches hypot(15, 20) + 2 = 27 pixels each way. The area
    // must not come out too small, since pixels outside it are not redrawn for this copy.
    const float cx = dst.x + (pivot ? pivot->x : dst.w / 2), cy = dst.y + (pivot ? pivot->y : dst.h / 2);
    const float reach = std::hypot(std::max(cx - dst.x, dst.x + dst.w - cx), std::max(cy - dst.y, dst.y + dst.h - cy)) + 2;
    SDL_Rect box{static_cast<int>(std::floor(cx - reach)), static_cast<int>(std::floor(cy - reach)), 0, 0};
    box.w = static_cast<int>(std::ceil(cx + reach)) - box.x;
    box.h = static_cast<int>(std::ceil(cy + reach)) - box.y;
    if (!Area(box, c.area)) c.area = {};
    commands_.push_back(c);
}

namespace {
// The biggest rectangle of wholly opaque pixels (rows of heights, each closed off by a stack).
SDL_Rect OpaqueRect(const uint32_t* pixels, int w, int h, int pitch) {
    std::vector<int> heights(static_cast<size_t>(w), 0), open;
    SDL_Rect best{};
    for (int y = 0; y < h; ++y) {
        const uint32_t* line = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w; ++x) heights[x] = (line[x] >> 24) == 255 ? heights[x] + 1 : 0;
        open.clear();
        for (int x = 0; x <= w; ++x) {
            // One step past the last column counts as height 0, which closes whatever is still
            // open in the row.
            const int height = x < w ? heights[x] : 0;
            while (!open.empty() && heights[open.back()] >= height) {
                const int top = heights[open.back()];
                open.pop_back();
                const int left = open.empty() ? 0 : open.back() + 1;
                if (top * (x - left) > best.w * best.h) best = {left, y - top + 1, x - left, top};
            }
            open.push_back(x);
        }
    }
    return best;
}

// a less b, in at most four rectangles.
int Subtract(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    SDL_Rect in;
    if (!SDL_IntersectRect(&a, &b, &in)) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    if (in.y > a.y) out[n++] = {a.x, a.y, a.w, in.y - a.y};
    if (in.y + in.h < a.y + a.h) out[n++] = {a.x, in.y + in.h, a.w, a.y + a.h - in.y - in.h};
    if (in.x > a.x) out[n++] = {a.x, in.y, in.x - a.x, in.h};
    if (in.x + in.w < a.x + a.w) out[n++] = {in.x + in.w, in.y, a.x + a.w - in.x - in.w, in.h};
    return n;
}

bool Inside(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}
}  // namespace

// Runs the queue in the middle of a frame, before images it points at are dropped. split_ stays
// set until Draw ends, so the rest of the frame also skips the comparison with the last one.
void Rasterizer::RunPending() {
    if (commands_.empty()) return;
    split_ = true;
    RunCommands();
}

namespace {
// The casts to 32 bits keep a negative number's sign from spreading into the other half: Pair(-1,
// 5) is 0xffffffff00000005.
uint64_t Pair(int a, int b) { return uint64_t(uint32_t(a)) << 32 | uint32_t(b); }
// Takes the floats' bits rather than their values, so keys can be compared and sorted as plain
// integers.
uint64_t Bits(float a, float b) {
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return uint64_t(x) << 32 | y;
}
}  // namespace

// Packs a command into integers that FindChanges can sort and match. Words that a kind does not
// use stay zero, so leftovers cannot make two commands differ. The area is part of the key, so a
// copy whose visible part changes counts as changed.
Rasterizer::CommandKey Rasterizer::KeyOf(const Command& c) {
    CommandKey k{};
    // Kind sits in bits 0 to 7, flip in 8 to 15, the two flags in 16 and 17, and the tint in 24 to
    // 55, so the fields do not run into one another.
    k[0] = uint64_t(c.kind) | uint64_t(c.flip) << 8 | uint64_t(c.hasSrc) << 16 | uint64_t(c.hasPivot) << 17 |
           uint64_t(c.tint.r) << 24 | uint64_t(c.tint.g) << 32 | uint64_t(c.tint.b) << 40 | uint64_t(c.tint.a) << 48;
    const bool sdl = c.kind == Command::Kind::Sdl || c.kind == Command::Kind::Turned;
    k[1] = sdl ? reinterpret_cast<uintptr_t>(c.texture) : reinterpret_cast<uintptr_t>(c.image);
    k[2] = Pair(c.src.x, c.src.y);
    k[3] = Pair(c.src.w, c.src.h);
    k[4] = Pair(c.x, c.y);
    k[5] = Pair(c.area.x, c.area.y);
    k[6] = Pair(c.area.w, c.area.h);
    if (sdl) {
        k[7] = Bits(c.dst.x, c.dst.y);
        k[8] = Bits(c.dst.w, c.dst.h);
        std::memcpy(&k[9], &c.angle, 8);
        k[10] = Bits(c.pivot.x, c.pivot.y);
        k[11] = Pair(c.clip.x, c.clip.y);
        k[12] = Pair(c.clip.w, c.clip.h);
    }
    return k;
}

// Fills dirty_ with rectangles that do not overlap and that cover what has to be drawn again;
// passing whole as true asks for the full target. It also fills keys_, which KeepKeys stores for
// the next frame, so it must run before that.
void Rasterizer::FindChanges(bool whole) {
    // What stands as it stood last frame, in the same order, is on the target already:
    // only the tiles that something left, reached or changed in are drawn again.
    constexpr int kTile = 16;
    // Rounded up, so a partial tile at the edge counts: a width of 1000 makes 63 tiles, the last
    // of them 8 pixels wide.
    const int tilesX = (target_->w + kTile - 1) / kTile, tilesY = (target_->h + kTile - 1) / kTile;
    dirty_.clear();
    keys_.clear();
    for (size_t i = 0; i < commands_.size(); ++i) keys_.emplace_back(KeyOf(commands_[i]), static_cast<uint32_t>(i));
    // The pixels already on the target stand for the last frame only while the surface, its
    // memory, its size and the generation are the same as then.
    const Drawn now{target_, target_->pixels, target_->w, target_->h, target_->pitch, generation_};
    whole = whole || !(now == drawn_) || previousKeys_.empty();
    std::vector<uint8_t>& tiles = tiles_;
    if (!whole) {
        tiles.assign(static_cast<size_t>(tilesX) * tilesY, 0);
        // Marks the tiles an area touches, counting to its last pixel: x = 10 and w = 10 end at
        // pixel 19 and so touch tiles 0 and 1. The area has to lie within the target, which Area
        // and OwnFill see to, or the index would leave tiles.
        auto mark = [&](const SDL_Rect& a) {
            if (a.w <= 0 || a.h <= 0) return;
            for (int ty = a.y / kTile; ty <= (a.y + a.h - 1) / kTile; ++ty)
                std::fill_n(&tiles[static_cast<size_t>(ty) * tilesX + a.x / kTile], (a.x + a.w - 1) / kTile - a.x / kTile + 1, 1);
        };
        std::vector<std::pair<CommandKey, uint32_t>> sorted = keys_;
        std::sort(sorted.begin(), sorted.end());
        // previousKeys_ is kept sorted. Equal keys pair off in order; each command's match
        // must come after the one before it, or two have changed places.
        matched_.assign(commands_.size(), UINT32_MAX);
        size_t a = 0, b = 0;
        while (a < sorted.size() || b < previousKeys_.size()) {
            // Both lists are sorted, so one pass compares them. A key found only in this frame
            // marks where its command now draws, one found only in the last frame marks where its
            // command drew then, and a key in both is a match that marks nothing.
            if (b == previousKeys_.size() || (a < sorted.size() && sorted[a].first < previousKeys_[b].first)) {
                mark(commands_[sorted[a++].second].area);
            } else if (a == sorted.size() || previousKeys_[b].first < sorted[a].first) {
                mark(previousAreas_[previousKeys_[b++].second]);
            } else {
                matched_[sorted[a++].second] = previousKeys_[b++].second;
            }
        }
        // Matches must rise in draw order, with new commands skipped. Old places 0, 2, 1 mean that
        // two commands changed places: overlapping pixels could differ although no key did, so the
        // whole target is redrawn.
        uint32_t last = 0;
        for (uint32_t m : matched_) {
            if (m == UINT32_MAX) continue;
            if (m < last) {
                whole = true;
                break;
            }
            last = m;
        }
        // Over 70 percent counts as most: a 1920x1080 target has 120 x 68 = 8160 tiles, so 5713
        // changed ones tip it.
        const auto changed = static_cast<size_t>(std::count(tiles.begin(), tiles.end(), 1));
        if (changed * 10 > tiles.size() * 7) whole = true;  // most of it: cheaper as one
    }
    if (whole) {
        dirty_.push_back({0, 0, target_->w, target_->h});
    } else {
        // Runs of changed tiles along each row, a run joined to the one above it when
        // they span the same columns.
        std::map<std::pair<int, int>, size_t> above, here;
        for (int ty = 0; ty < tilesY; ++ty) {
            here.clear();
            for (int tx = 0; tx < tilesX;) {
                if (!tiles[static_cast<size_t>(ty) * tilesX + tx]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < tilesX && tiles[static_cast<size_t>(ty) * tilesX + end]) ++end;
                // The last column and row of tiles may stick out past the target, so the rectangle
                // is cut there.
                SDL_Rect r{tx * kTile, ty * kTile, std::min(end * kTile, target_->w) - tx * kTile,
                           std::min((ty + 1) * kTile, target_->h) - ty * kTile};
                // Only a run with the same first and last column as one in the row just above
                // makes that rectangle taller; any other starts its own. Fewer rectangles mean
                // fewer pieces for each command.
                if (auto up = above.find({tx, end}); up != above.end()) {
                    dirty_[up->second].h += r.h;
                    here[{tx, end}] = up->second;
                } else {
                    here[{tx, end}] = dirty_.size();
                    dirty_.push_back(r);
                }
                tx = end;
            }
            std::swap(above, here);
        }
    }
    drawn_ = now;
}

// Remembers this frame for the next comparison. The index beside each key is the command's place
// in the queue, which is also its place in previousAreas_, so this has to happen before commands_
// is cleared.
void Rasterizer::KeepKeys() {
    previousKeys_ = keys_;
    std::sort(previousKeys_.begin(), previousKeys_.end());
    previousAreas_.clear();
    for (const Command& c : commands_) previousAreas_.push_back(c.area);
}

// Works in three steps: FindChanges picks the dirty rectangles, a pass from the last command to
// the first works out which pieces of each are worth drawing, and a pass in queue order draws
// them. The pieces of one command do not overlap, which matters because blending a pixel twice
// would change it. The queue is empty afterwards.
void Rasterizer::RunCommands() {
    // Back to front: what later opaque pixels wholly cover is never drawn, and big
    // copies are drawn only round the biggest of those covers.
    constexpr size_t kCovers = 8;
    constexpr int kSmall = 64 * 64;  // smaller copies are only dropped whole, never cut
    std::vector<SDL_Rect>& covers = covers_;
    covers.clear();
    pieces_.clear();
    // A frame drawn in more than one run is drawn whole, and not compared with the next.
    FindChanges(split_);
    if (split_) previousKeys_.clear();
    else KeepKeys();
    // Pieces are gathered back to front, then each command reads its own range.
    std::vector<std::pair<uint32_t, uint32_t>>& ranges = ranges_;
    ranges.assign(commands_.size(), {0, 0});
    // Going backwards, covers holds opaque areas of later commands alone, so nothing is hidden by
    // what lies beneath it.
    for (size_t i = commands_.size(); i-- > 0;) {
        const Command& c = commands_[i];
        // Its range stays {0, 0}, which the drawing pass skips.
        if (c.area.w <= 0 || c.area.h <= 0) continue;
        bool hidden = false;
        for (const SDL_Rect& cover : covers)
            if (Inside(c.area, cover)) {
                hidden = true;
                break;
            }
        if (hidden) {
            ++stats_.covered;
            continue;
        }
        const auto first = static_cast<uint32_t>(pieces_.size());
        for (const SDL_Rect& d : dirty_) {
            SDL_Rect piece;
            if (SDL_IntersectRect(&c.area, &d, &piece)) pieces_.push_back(piece);
        }
        // SDL copies are not cut round covers, since for them each piece costs a clip change and a
        // call of its own.
        if (c.kind != Command::Kind::Sdl && c.area.w * c.area.h >= kSmall) {
            for (const SDL_Rect& cover : covers) {
                SDL_Rect cut[4];
                for (size_t p = first; p < pieces_.size();) {
                    int n = Subtract(pieces_[p], cover, cut);
                    // A single piece equal to the input means that the cover missed it.
                    if (n == 1 && SDL_RectEquals(&cut[0], &pieces_[p])) {
                        ++p;
                        continue;
                    }
                    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(p));
                    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(p), cut, cut + n);
                    // The new pieces are already clear of this cover, so the walk goes on behind
                    // them. When n is 0 the piece lay wholly under the cover and is gone.
                    p += static_cast<size_t>(n);
                }
                // Past 64 pieces the remaining covers are ignored. That costs overdraw but changes
                // no pixel, because the covering commands are drawn later anyway.
                if (pieces_.size() - first > 64) break;
            }
        }
        ranges[i] = {first, static_cast<uint32_t>(pieces_.size())};
        // Holds up to eight covers of at least 4096 pixels; when full, a larger one takes the
        // place of the smallest.
        if (c.opaque.w * c.opaque.h >= kSmall) {
            if (covers.size() < kCovers) {
                covers.push_back(c.opaque);
            } else {
                auto smallest = std::min_element(covers.begin(), covers.end(),
                                                 [](const SDL_Rect& a, const SDL_Rect& b) { return a.w * a.h < b.w * b.h; });
                if (smallest->w * smallest->h < c.opaque.w * c.opaque.h) *smallest = c.opaque;
            }
        }
    }
    auto* out = static_cast<uint32_t*>(target_->pixels);
    const size_t pitch = static_cast<size_t>(target_->pitch / 4);
    // The clip last given to SDL, kept to avoid setting the same one again. A width of -1 means
    // that none has been set in this run.
    SDL_Rect sdlClip{0, 0, -1, -1};
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        const auto [first, last] = ranges[i];
        if (first == last) continue;
        if (c.kind == Command::Kind::Sdl) {
            // Once for each piece, clipped to it (each piece lies within the copy's clip).
            // The texture's tint is put back after: queued copies may run in the middle of
            // an item, whose remaining copies read the tint it set.
            Uint8 r = 255, g = 255, b = 255, a = 255;
            SDL_GetTextureColorMod(c.texture, &r, &g, &b);
            SDL_GetTextureAlphaMod(c.texture, &a);
            SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
            SDL_SetTextureAlphaMod(c.texture, c.tint.a);
            for (uint32_t p = first; p < last; ++p) {
                if (!SDL_RectEquals(&sdlClip, &pieces_[p])) {
                    sdlClip = pieces_[p];
                    SDL_RenderSetClipRect(renderer_, &sdlClip);
                }
                if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(renderer_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst);
                else
                    SDL_RenderCopyExF(renderer_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle,
                                      c.hasPivot ? &c.pivot : nullptr, c.flip);
            }
            SDL_SetTextureColorMod(c.texture, r, g, b);
            SDL_SetTextureAlphaMod(c.texture, a);
            sdlPending_ = true;
            continue;
        }
        // The loops write at once while SDL's copies wait in its queue, so those queued before
        // this command are flushed first.
        Settle();
        ++stats_.own;
        if (c.kind == Command::Kind::Turned) {
            ++stats_.turned;
            // The first pixel of the source. Each target row is turned into turnedRow_ with
            // coordinates counted from the turned box's corner, and then blended, so a piece can
            // begin anywhere inside the box.
            const uint32_t* from = c.image->pixels + static_cast<size_t>(c.src.y) * c.image->pitch + c.src.x;
            for (uint32_t p = first; p < last; ++p) {
                const SDL_Rect& r = pieces_[p];
                stats_.pixels += static_cast<int64_t>(r.w) * r.h;
                turnedRow_.resize(static_cast<size_t>(r.w));
                for (int row = r.y; row < r.y + r.h; ++row) {
                    soft::TurnedRow(c.turn, from, c.image->pitch, row - c.y, r.x - c.x, r.w, turnedRow_.data());
                    soft::BlendRow(out + static_cast<size_t>(row) * pitch + r.x, turnedRow_.data(), r.w, c.tint);
                }
            }
            continue;
        }
        const bool flipX = (c.flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (c.flip & SDL_FLIP_VERTICAL) != 0;
        for (uint32_t p = first; p < last; ++p) {
            const SDL_Rect& r = pieces_[p];
            stats_.pixels += static_cast<int64_t>(r.w) * r.h;
            for (int row = r.y; row < r.y + r.h; ++row) {
                uint32_t* to = out + static_cast<size_t>(row) * pitch + r.x;
                if (c.kind == Command::Kind::Fill) {
                    soft::FillRow(to, r.w, c.tint);
                    continue;
                }
                // Counts source rows from the bottom when flipped: with 10 source rows, target row
                // 2 of the copy reads source row 7. Across, a mirrored piece that starts 3 pixels
                // into a 10 pixel copy begins at source column 6.
                const int sy = c.src.y + (flipY ? c.src.h - 1 - (row - c.y) : row - c.y);
                const uint32_t* line = c.image->pixels + static_cast<size_t>(sy) * c.image->pitch;
                if (c.kind == Command::Kind::Replace)
                    std::memcpy(to, line + c.src.x + (r.x - c.x), static_cast<size_t>(r.w) * 4);
                else if (flipX)
                    soft::BlendRowMirrored(to, line + c.src.x + c.src.w - 1 - (r.x - c.x), r.w, c.tint);
                else
                    soft::BlendRow(to, line + c.src.x + (r.x - c.x), r.w, c.tint);
            }
        }
    }
    // Whoever draws next finds SDL without a clip, as it was.
    if (sdlClip.w >= 0) SDL_RenderSetClipRect(renderer_, nullptr);
    commands_.clear();
}

namespace {
// Each picture copy in a page is ringed by this many repeats of its edge pixels, so
// filtering at its border reads what it would read at the edge of a texture of its own.
constexpr int kPad = 2;
constexpr Uint32 kPageFormat = SDL_PIXELFORMAT_ARGB8888;

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Items of two lists, with their lists' texts.
bool SameItem(const DrawItem& a, std::string_view textsA, const DrawItem& b, std::string_view textsB) {
    // Texts are compared by their letters, not by where they start, because a longer text earlier
    // in the list shifts the offsets of those after it. The clip rectangle counts only when the
    // items are clipped.
    return a.kind == b.kind && a.picture == b.picture &&
           textsA.substr(a.textStart, a.textSize) == textsB.substr(b.textStart, b.textSize) && a.fontSize == b.fontSize &&
           a.align == b.align && a.font == b.font && a.outline == b.outline && a.center == b.center && a.size == b.size && a.rotation == b.rotation &&
           SameColor(a.color, b.color) && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 &&
           a.clipped == b.clipped &&
           (!a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.w == b.clip.w && a.clip.h == b.clip.h)) &&
           a.sliceSize == b.sliceSize;
}
}  // namespace

// The cached layer holds the background and the items at their output places, so a change in view,
// screen, background or output size makes it useless.
bool Rasterizer::Frame::operator==(const Frame& o) const {
    return view.scale == o.view.scale && view.offsetX == o.view.offsetX && view.offsetY == o.view.offsetY &&
           screen == o.screen && SameColor(background, o.background) && outputW == o.outputW && outputH == o.outputH;
}

// Fills rows from left to right, each as high as its tallest box, and returns false when the page
// is full. In a page 100 wide, a 60x20 box goes to (0, 0); a 50x30 one no longer fits beside it
// and goes to (0, 20). A height of 0 makes the page square. The outputs are set only on success.
bool Rasterizer::Shelves::Place(int w, int h, int& outX, int& outY) {
    const int tall = height > 0 ? height : size;
    if (w > size || h > tall) return false;
    if (x + w > size) {
        y += rowHeight;
        x = 0;
        rowHeight = 0;
    }
    if (y + h > tall) return false;
    outX = x;
    outY = y;
    x += w;
    rowHeight = std::max(rowHeight, h);
    return true;
}

// Makes a texture for a page or a big stretched copy; null on failure. Under the software renderer
// it also records where the pixels lie, so that the loops can read them.
TexturePtr Rasterizer::PageTexture(int w, int h) {
    if (!software_) return TexturePtr(SDL_CreateTexture(renderer_, kPageFormat, SDL_TEXTUREACCESS_STATIC, w, h));
    // SDL's software renderer keeps a streaming texture's pixels in a surface it lends out
    // when locked: our loops read them there rather than from a copy of their own.
    TexturePtr t(SDL_CreateTexture(renderer_, kPageFormat, SDL_TEXTUREACCESS_STREAMING, w, h));
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
    // The pointer is used after unlocking. It stays good as long as the texture does, so the entry
    // in images_ must not outlive the texture.
    SDL_UnlockTexture(t.get());
    if (pitch % 4 != 0) return nullptr;
    ++generation_;
    Image& image = images_[t.get()];
    // Left empty on purpose: this is how Upload tells that there is no second copy to update.
    image.held.clear();
    image.pixels = static_cast<const uint32_t*>(pixels);
    image.width = w;
    image.height = h;
    image.pitch = pitch / 4;
    return t;
}

// Makes the page's texture on first use. After a failure the entry stays null, so the next call
// tries again.
SDL_Texture* Rasterizer::Page(size_t index) {
    if (!pages_[index]) {
        pages_[index] = PageTexture(kAtlasPage, kAtlasPage);
        if (pages_[index]) {
            SDL_SetTextureBlendMode(pages_[index].get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(pages_[index].get(), SDL_ScaleModeLinear);
        }
    }
    return pages_[index].get();
}

// Plans a place on the atlas pages for each picture size known beforehand. Only coordinates are
// stored: new pages are null entries until Page fills them, and PictureSlot looks the places up
// later. prepared_ lets DropPictures plan anew.
void Rasterizer::Prepare() {
    prepared_ = true;
    // Sizes come from the painters, so nothing is painted here and no page is made before
    // a picture on it is first drawn.
    struct Wanted {
        PictureId id;
        size_t level;
        int w, h;
    };
    std::vector<Wanted> all;
    for (const std::string& name : Pictures::Names()) {
        const std::vector<std::pair<int, int>> sizes = Pictures::LevelSizes(name);
        for (size_t level = 0; level < sizes.size(); ++level)
            all.push_back({Pictures::Id(name), level, sizes[level].first + 2 * kPad, sizes[level].second + 2 * kPad});
    }
    // Tallest first, so the boxes in a row are of similar height and little room is lost beneath
    // them.
    std::stable_sort(all.begin(), all.end(), [](const Wanted& a, const Wanted& b) { return a.h > b.h; });
    for (const Wanted& p : all) {
        // A box over half a page either way is left out, by the same limit as in PictureSlot,
        // which gives such a picture a texture of its own.
        if (p.w > kAtlasPage / 2 || p.h > kAtlasPage / 2 || planned_.count({p.id, p.level})) continue;
        int x = 0, y = 0;
        if (pages_.empty() || !shelves_.Place(p.w, p.h, x, y)) {
            pages_.emplace_back();
            shelves_ = {kAtlasPage};
            shelves_.Place(p.w, p.h, x, y);
        }
        planned_[{p.id, p.level}] = {pages_.size() - 1, x, y};
    }
}

// Collects the pictures that this list shows but that are not painted yet, and has them painted in
// one go before drawing begins. Text and invisible items are left out. A picture used by several
// items is listed once for each.
void Rasterizer::PaintShown(const DrawList& list) {
    missing_.clear();
    for (const DrawItem& item : list.items)
        if (item.kind != DrawItem::Kind::Text && item.picture != kNoPicture && Channel(item.color.a) != 0 &&
            !pictures_.Painted(item.picture))
            missing_.push_back(item.picture);
    if (!missing_.empty()) pictures_.PaintMany(missing_);
}

// Tries the cheapest way first: a ready stretched copy for an upright one with a source rectangle,
// then a copy for the loops, then SDL. Turned copies go straight to SdlCopy, which may still hand
// them to the loops. CopyStretched counts its own draw calls, hence the return before the
// counters.
void Rasterizer::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* pivot, SDL_RendererFlip flip) {
    // Our own loops flip the stretched copy; SDL is left its own way of flipping.
    if (angle == 0 && (flip == SDL_FLIP_NONE || Own()) && src && software_ && CopyStretched(texture, *src, *dst, flip))
        return;
    ++stats_.drawCalls;
    if (texture != lastTexture_) ++stats_.textureSwitches;
    lastTexture_ = texture;
    if (angle == 0 && OwnCopy(texture, src, *dst, flip, false, nullptr)) return;
    SdlCopy(texture, src, *dst, angle, pivot, flip);
}

// Returns a page's picture stretched to dw x dh, made once and kept. Copies over a quarter of an
// atlas page in either direction get a texture of their own; smaller ones go on the text page.
// Null leaves the stretching to the caller's next choice. The pointer holds until its cache is
// cleared, which a later call here or in Text may do.
const Rasterizer::Stretched* Rasterizer::StretchedCopy(size_t page, SDL_Texture* texture, const SDL_Rect& src, int dw,
                                                       int dh) {
    const auto pageImage = images_.find(texture);
    if (pageImage == images_.end()) return nullptr;
    const StretchKey key{static_cast<int>(page), src.x, src.y, src.w, src.h, dw, dh};
    const bool big = dw > kAtlasPage / 4 || dh > kAtlasPage / 4;
    auto& cache = big ? bigStretched_ : stretched_;
    auto it = cache.find(key);
    if (it == cache.end()) {
        Stretched made;
        SDL_Rect placed{0, 0, dw, dh};
        if (big) {
            if (bigStretched_.size() >= kBigStretched) {
                // Queued commands may still read the big copies, so they run before the textures
                // go.
                RunPending();
                for (const auto& [unused, old] : bigStretched_) Forget(old.own.get());
                bigStretched_.clear();
            }
            made.own = PageTexture(dw, dh);
            if (!made.own) return nullptr;
            SDL_SetTextureBlendMode(made.own.get(), SDL_BLENDMODE_BLEND);
            made.texture = made.own.get();
        } else {
            // Stretched copies share the text page, so a label and its badge draw from
            // one texture.
            if (!TextPage()) return nullptr;
            // When the text page is full it is emptied, and made taller where it can be, before
            // one more try. That also clears stretched_, so copies found earlier in the frame are
            // gone.
            if (!textShelves_.Place(dw, dh, placed.x, placed.y)) {
                ClearTextPage(true);
                if (!textShelves_.Place(dw, dh, placed.x, placed.y)) return nullptr;
            }
            made.texture = textPage_.get();
        }
        const Image& pixels = pageImage->second;
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> from(
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.pixels), pixels.width, pixels.height, 32,
                                               pixels.pitch * 4, kPageFormat),
            SDL_FreeSurface);
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> to(SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, kPageFormat),
                                                                SDL_FreeSurface);
        SDL_Rect area = src;
        if (!from || !to || SDL_SoftStretchLinear(from.get(), &area, to.get(), nullptr) != 0) return nullptr;
        Upload(made.texture, placed, to->pixels, to->pitch);
        // Stays true only when each pixel is opaque white. OwnCopy can then fill with the tint and
        // need not read the pixels.
        made.solidWhite = true;
        for (int j = 0; j < dh && made.solidWhite; ++j) {
            const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(to->pixels) + static_cast<size_t>(j) * to->pitch);
            made.solidWhite = std::all_of(line, line + dw, [](uint32_t p) { return p == 0xffffffffu; });
        }
        if (software_ && !made.solidWhite) {
            made.opaque = OpaqueRect(static_cast<const uint32_t*>(to->pixels), dw, dh, to->pitch / 4);
            // Our loops read a copy of their own: rows next to each other stay in the cache
            // together, where the page's rows lie a page width apart.
            if (!big) {
                // A big copy goes without this, since its texture is just as wide as the picture
                // and its rows already lie together.
                made.image.held.resize(static_cast<size_t>(dw) * dh);
                for (int j = 0; j < dh; ++j)
                    std::memcpy(&made.image.held[static_cast<size_t>(j) * dw], static_cast<const uint8_t*>(to->pixels) + static_cast<size_t>(j) * to->pitch,
                                static_cast<size_t>(dw) * 4);
                made.image.pixels = made.image.held.data();
                made.image.width = made.image.pitch = dw;
                made.image.height = dh;
            }
        }
        made.rect = placed;
        // image.pixels points into image.held. Moving a vector hands over its buffer, so the
        // pointer is still right inside the cache.
        it = cache.emplace(key, std::move(made)).first;
    }
    return &it->second;
}

// Draws an atlas picture that changes size from a ready stretched copy. False means that nothing
// was drawn and Copy should go on to its other ways. That is the answer for textures that are not
// atlas pages, for empty boxes, for copies at the source's own size and for those that the clip
// cuts.
bool Rasterizer::CopyStretched(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_RendererFlip flip) {
    size_t page = 0;
    while (page < pages_.size() && pages_[page].get() != texture) ++page;
    if (page >= pages_.size()) return false;
    const auto pageImage = images_.find(texture);
    if (pageImage == images_.end()) return false;
    // The whole pixels the software renderer would cover.
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
    if (dw <= 0 || dh <= 0 || (dw == src.w && dh == src.h)) return false;
    // One that its clip cuts is left to the renderer, which stretches only the part it shows.
    const SDL_Rect& c = clipRect_;
    if (x < c.x || y < c.y || x + dw > c.x + c.w || y + dh > c.y + c.h) return false;
    // The tint is read before anything below runs the queued copies: those set the tints
    // of the textures they draw from, this page's among them.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    const Stretched* made = StretchedCopy(page, texture, src, dw, dh);
    if (!made) return false;
    SDL_Texture* from = made->texture;
    // The stretched copy may lie on the text page, whose tint was set by whatever drew from it
    // last, so the picture's tint is carried over just before the copy.
    SDL_SetTextureColorMod(from, r, g, b);
    SDL_SetTextureAlphaMod(from, a);
    SDL_FRect whole{dst.x, dst.y, static_cast<float>(dw), static_cast<float>(dh)};
    ++stats_.drawCalls;
    ++stats_.stretched;
    if (from != lastTexture_) ++stats_.textureSwitches;
    lastTexture_ = from;
    const bool compact = !made->image.held.empty();
    // The compact image holds this one picture from (0, 0), while on the page it lies at
    // made->rect. SDL draws from the page and so gets the page's rectangle below.
    const SDL_Rect area = compact ? SDL_Rect{0, 0, made->rect.w, made->rect.h} : made->rect;
    if (OwnCopy(from, &area, whole, flip, made->solidWhite, &made->opaque, compact ? &made->image : nullptr)) return true;
    SdlCopy(from, &made->rect, whole, 0, nullptr, flip);
    return true;
}

// While the loops do the drawing, the clip is only remembered, and Area applies it to each
// command. SDL is told only when it draws itself.
void Rasterizer::SetClip(const SDL_Rect& clip) {
    if (SDL_RectEquals(&clip, &clipRect_)) return;
    clipRect_ = clip;
    if (!Own()) SDL_RenderSetClipRect(renderer_, &clip);
}

// Blackens the whole output first, then paints the list's colour inside the viewport, so the bars
// beside a screen of another shape stay black. The clip is cleared first, as the black has to
// reach those bars.
void Rasterizer::DrawBackground(const DrawList& list) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipRect_ = {0, 0, -1, -1};
    const Color& bg = list.background;
    if (Own()) {
        OwnFill({0, 0, target_->w, target_->h}, 0xff000000u);
        OwnFill(viewportRect_, 0xff000000u | uint32_t(Channel(bg.r)) << 16 | uint32_t(Channel(bg.g)) << 8 | Channel(bg.b));
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderFillRect(renderer_, &viewportRect_);
}

// List order is paint order. Clip comes first for each item because Visible later tests against
// the clip it sets.
void Rasterizer::DrawItems(const DrawList& list, size_t begin, size_t end, const Viewport& view) {
    for (size_t i = begin; i < end; ++i) {
        const DrawItem& item = list.items[i];
        if (!Clip(item, view)) {
            ++stats_.skipped;
            continue;
        }
        if (item.kind == DrawItem::Kind::Text)
            DrawText(item, view);
        else
            DrawPicture(item, view);
    }
}

// Keeps a run of unchanged leading items in a texture and returns how many of them it has put on
// the target; 0 means that the caller must draw the background and all items. If the first 150 of
// 200 items were the same last frame, they are drawn into the layer, and Draw goes on at item 150.
// Later frames reuse it while those 150 still match.
size_t Rasterizer::DrawLayer(const DrawList& list, const Frame& frame) {
    const size_t cached = layerItems_.size();
    auto same = [&list](const std::vector<DrawItem>& items, const std::string& texts, size_t i) {
        return SameItem(items[i], texts, list.items[i], list.texts);
    };
    // The layer is good only as a whole: one changed item among those it holds, or a list now
    // shorter than it, makes it invalid.
    bool valid = layer_ && cached > 0 && cached <= list.items.size() && frame == layerFrame_;
    for (size_t i = 0; valid && i < cached; ++i) valid = same(layerItems_, layerTexts_, i);
    if (!valid) {
        layerItems_.clear();
        size_t still = 0;
        // Counts the leading items that also stood in the last frame. Items that change each frame
        // are thus not drawn into a layer that would be stale at once.
        if (frame == previousFrame_) {
            const size_t n = std::min(previous_.size(), list.items.size());
            while (still < n && same(previous_, previousTexts_, still)) ++still;
        }
        if (still >= kMinCachedItems && SDL_RenderTargetSupported(renderer_)) {
            if (!layer_ || layerW_ != frame.outputW || layerH_ != frame.outputH) {
                Forget(layer_.get());
                layer_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                               frame.outputW, frame.outputH));
                layerW_ = frame.outputW;
                layerH_ = frame.outputH;
                if (layer_) {
                    // The layer holds opaque background throughout, so it replaces what is on the
                    // target and needs no blending.
                    SDL_SetTextureBlendMode(layer_.get(), SDL_BLENDMODE_NONE);
                    SDL_SetTextureScaleMode(layer_.get(), SDL_ScaleModeNearest);
                }
            }
            Settle();
            if (layer_ && SDL_SetRenderTarget(renderer_, layer_.get()) == 0) {
                // SDL draws the layer (once per change); our loops copy it every frame.
                buildingLayer_ = true;
                DrawBackground(list);
                DrawItems(list, 0, still, frame.view);
                buildingLayer_ = false;
                if (software_) {
                    Mirror(layer_.get(), frame.outputW, frame.outputH, nullptr, 0);
                    Image& image = images_[layer_.get()];
                    // Reads from the current render target, so it must come before the switch
                    // back. If it fails, the held pixels are dropped and SDL copies the layer
                    // instead.
                    if (SDL_RenderReadPixels(renderer_, nullptr, kPageFormat, image.held.data(), frame.outputW * 4) != 0)
                        Forget(layer_.get());
                }
                SDL_SetRenderTarget(renderer_, nullptr);
                sdlPending_ = false;
                layerItems_.assign(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(still));
                // The items refer to their text by position, so the list's texts are kept with
                // them.
                layerTexts_ = list.texts;
                layerFrame_ = frame;
                valid = true;
            }
        }
    }
    // Kept whether or not a layer was made, since the next frame counts its unchanged items
    // against these.
    previous_ = list.items;
    previousTexts_ = list.texts;
    previousFrame_ = frame;
    if (!valid) return 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipRect_ = {0, 0, -1, -1};
    SDL_FRect whole{0, 0, static_cast<float>(frame.outputW), static_cast<float>(frame.outputH)};
    Copy(layer_.get(), nullptr, &whole, 0, nullptr, SDL_FLIP_NONE);
    stats_.cachedItems = static_cast<int>(layerItems_.size());
    return layerItems_.size();
}

// Lets go of picture textures and what was made from them, once the picture files have changed.
// The text page goes first, because clearing it runs the queued commands while the textures they
// read still exist. Clearing reportedFiles_ lets a picture that still fails be logged again.
void Rasterizer::DropPictures() {
    ClearTextPage();  // small stretched copies of pictures live there
    for (const auto& [unused, old] : bigStretched_) Forget(old.own.get());
    bigStretched_.clear();
    for (const TexturePtr& page : pages_) Forget(page.get());
    for (const TexturePtr& own : own_) Forget(own.get());
    slots_.clear();
    pages_.clear();
    own_.clear();
    planned_.clear();
    shelves_ = {};
    shelves_.size = kAtlasPage;
    reportedFiles_.clear();
    DropLayer();
    Invalidate();
    if (prepared_) Prepare();
}

// Draws one frame. The pictures' generation is checked before anything else, so no item is drawn
// from textures of old files. DrawText reads its letters through list_, which is why that is set
// before items are drawn.
void Rasterizer::Draw(const DrawList& list, const Viewport& view) {
    if (pictureGeneration_ != pictures_.fileGeneration()) {
        DropPictures();
        pictureGeneration_ = pictures_.fileGeneration();
    }
    stats_ = {};
    lastTexture_ = nullptr;
    list_ = &list;
    PaintShown(list);
    viewportRect_ = {static_cast<int>(std::lround(view.offsetX)), static_cast<int>(std::lround(view.offsetY)),
                     static_cast<int>(std::lround(list.screen.x * view.scale)),
                     static_cast<int>(std::lround(list.screen.y * view.scale))};
    Frame frame{view, list.screen, list.background};
    SDL_GetRendererOutputSize(renderer_, &frame.outputW, &frame.outputH);
    size_t first = DrawLayer(list, frame);
    if (first == 0) DrawBackground(list);
    DrawItems(list, first, list.items.size(), view);
    // Up to here the loops have only queued their work, apart from runs forced by RunPending.
    // split_ is cleared afterwards, so the next frame starts fresh.
    if (Own()) {
        RunCommands();
        split_ = false;
    } else {
        previousKeys_.clear();  // the next frame of ours finds the target as SDL left it
    }
    // The frame is drawn: what neither it nor the one before drew from goes.
    for (auto it = turnSources_.begin(); it != turnSources_.end();)
        it = it->second.used + 1 < frames_ ? turnSources_.erase(it) : std::next(it);
    stats_.turnSources = static_cast<int>(turnSources_.size());
    stats_.textPageHeight = textPage_ ? textPageHeight_ : 0;
    ++frames_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipRect_ = {0, 0, -1, -1};
    Settle();
}

// Sets the clip for an item and returns false when nothing of it can show. Edges are rounded
// outward so that partly covered pixels stay in: a clip from 10.4 to 20.2 becomes pixels 10 to 21.
// The viewport bounds each item, clipped or not, which keeps the bars clear.
bool Rasterizer::Clip(const DrawItem& item, const Viewport& view) {
    SDL_Rect clip = viewportRect_;
    if (item.clipped) {
        float x0 = item.clip.x * view.scale + view.offsetX, y0 = item.clip.y * view.scale + view.offsetY;
        float x1 = x0 + item.clip.w * view.scale, y1 = y0 + item.clip.h * view.scale;
        SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
        r.w = static_cast<int>(std::ceil(x1)) - r.x;
        r.h = static_cast<int>(std::ceil(y1)) - r.y;
        clip = Intersect(clip, r);
    }
    if (clip.w <= 0 || clip.h <= 0) return false;
    SetClip(clip);
    return true;
}

bool Rasterizer::Visible(const SDL_FRect& box, float rotation) const {
    // A turned box stays inside the circle through its corners. Filtering may reach a
    // pixel past the box's edge.
    float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    float hx = box.w / 2, hy = box.h / 2;
    if (rotation != 0) hx = hy = std::sqrt(hx * hx + hy * hy);
    constexpr float kMargin = 2;
    hx += kMargin;
    hy += kMargin;
    const SDL_Rect& c = clipRect_;
    return cx + hx > static_cast<float>(c.x) && cx - hx < static_cast<float>(c.x + c.w) &&
           cy + hy > static_cast<float>(c.y) && cy - hy < static_cast<float>(c.y + c.h);
}

// Returns where a picture's level lies in a texture, uploading it on first use. Failures are
// stored as well, with a null texture, so a picture that cannot be uploaded is not tried and
// logged again for each frame.
const Rasterizer::Slot* Rasterizer::PictureSlot(const Picture& picture, size_t level) {
    auto key = std::make_pair(&picture, level);
    if (auto it = slots_.find(key); it != slots_.end()) return it->second.texture ? &it->second : nullptr;
    const PictureLevel& l = picture.levels[level];
    Slot slot;
    const int w = l.width + 2 * kPad, h = l.height + 2 * kPad;
    int x = 0, y = 0;
    bool shared = w <= kAtlasPage / 2 && h <= kAtlasPage / 2;
    size_t page = 0;
    if (shared) {
        // A place planned by Prepare is used as it stands. A picture without one is put on the
        // last page, or on a new one when that is full.
        if (auto planned = planned_.find({Pictures::Id(picture.name), level}); planned != planned_.end()) {
            page = planned->second.page;
            x = planned->second.x;
            y = planned->second.y;
        } else {
            if (pages_.empty() || !shelves_.Place(w, h, x, y)) {
                // A fresh page; the last one keeps what it holds.
                pages_.emplace_back();
                shelves_ = {kAtlasPage};
                shelves_.Place(w, h, x, y);
            }
            page = pages_.size() - 1;
        }
        // No room for a page: the picture gets a texture of its own.
        if (!Page(page)) shared = false;
    }
    if (shared) {
        SDL_Texture* atlasPage = pages_[page].get();
        std::vector<uint8_t> padded(static_cast<size_t>(w) * h * 4);
        for (int j = 0; j < h; ++j) {
            // Clamping repeats the edge pixels in the ring: with a pad of 2, rows 0, 1 and 2 of
            // the padded copy all read source row 0, and row 3 reads source row 1.
            int sy = std::clamp(j - kPad, 0, l.height - 1);
            for (int i = 0; i < w; ++i) {
                int sx = std::clamp(i - kPad, 0, l.width - 1);
                const uint8_t* p = &l.rgba[(static_cast<size_t>(sy) * l.width + sx) * 4];
                // Turns R, G, B, A bytes into one ARGB word: 255, 128, 0, 255 becomes 0xffff8000.
                const uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                std::memcpy(&padded[(static_cast<size_t>(j) * w + i) * 4], &argb, 4);
            }
        }
        SDL_Rect r{x, y, w, h};
        SDL_UpdateTexture(atlasPage, &r, padded.data(), w * 4);
        // Points past the ring to the picture's own first pixel, so source rectangles can be
        // offset by the slot alone.
        slot = {atlasPage, x + kPad, y + kPad};
    } else {
        // This texture takes the picture's bytes as they are. The loops read ARGB words, so under
        // the software renderer a converted copy is mirrored as well.
        TexturePtr t(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, l.width, l.height));
        if (t) {
            SDL_UpdateTexture(t.get(), nullptr, l.rgba.data(), l.width * 4);
            if (software_) {
                std::vector<uint32_t> argb(static_cast<size_t>(l.width) * l.height);
                for (size_t i = 0; i < argb.size(); ++i) {
                    const uint8_t* p = &l.rgba[i * 4];
                    argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                }
                Mirror(t.get(), l.width, l.height, argb.data(), l.width * 4);
            }
            SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
            slot = {t.get(), 0, 0};
            // own_ keeps the texture alive, while the slot holds just its address, which the move
            // does not change.
            own_.push_back(std::move(t));
        } else {
            log_.Write(LogLevel::Error, "picture \"" + picture.name + "\" cannot become a texture: " + SDL_GetError());
        }
    }
    auto& stored = slots_.emplace(key, slot).first->second;
    return stored.texture ? &stored : nullptr;
}

// Draws one picture item: works out its box, picks the level and the part of it to show, tints the
// texture and copies it, whole or in nine pieces. Without a picture it draws the white one tinted,
// which makes a plain coloured rectangle.
void Rasterizer::DrawPicture(const DrawItem& item, const Viewport& view) {
    float w = item.size.x * view.scale, h = item.size.y * view.scale;
    if (w <= 0 || h <= 0 || Channel(item.color.a) == 0) {
        ++stats_.skipped;
        return;
    }
    SDL_FRect dst{item.center.x * view.scale + view.offsetX - w / 2, item.center.y * view.scale + view.offsetY - h / 2,
                  w, h};
    if (!Visible(dst, item.rotation)) {
        ++stats_.skipped;
        return;
    }
    Color color = item.color;
    const Picture* picture = item.picture == kNoPicture ? pictures_.Find("white") : pictures_.Find(item.picture);
    if (!picture) {
        std::string_view name = Pictures::Name(item.picture);
        if (Pictures::FromFile(name) && reportedFiles_.insert(item.picture).second)
            log_.Write(LogLevel::Error, "picture \"" + std::string(name) + "\": " + pictures_.Failure(name) + "; it is drawn as a magenta square");
        picture = pictures_.Find("white");
        color = {1, 0, 1, item.color.a};
    }
    // Reversed coordinates mean a mirrored picture: the range is put in order here, and flip below
    // remembers the direction.
    float uMin = std::clamp(std::min(item.u0, item.u1), 0.0f, 1.0f), uMax = std::clamp(std::max(item.u0, item.u1), 0.0f, 1.0f);
    float vMin = std::clamp(std::min(item.v0, item.v1), 0.0f, 1.0f), vMax = std::clamp(std::max(item.v0, item.v1), 0.0f, 1.0f);
    if (uMax <= uMin || vMax <= vMin) return;
    // The smallest copy of the picture that still has a texel for every pixel drawn.
    float ratio = std::min((uMax - uMin) * static_cast<float>(picture->width()) / w,
                           (vMax - vMin) * static_cast<float>(picture->height()) / h);
    // A part 512 texels wide drawn 100 pixels wide has ratio 5.12, and floor(log2(5.12)) = 2.
    // Below 2 the full size is used, and a ratio beyond the last level gets that level. Taking the
    // smaller of the two ratios keeps the tighter direction sharp.
    size_t level = ratio >= 2 ? static_cast<size_t>(std::floor(std::log2(ratio))) : 0;
    level = std::min(level, picture->levels.size() - 1);
    const Slot* slot = PictureSlot(*picture, level);
    if (!slot) return;
    const PictureLevel& l = picture->levels[level];
    SDL_Rect src{static_cast<int>(std::lround(uMin * static_cast<float>(l.width))),
                 static_cast<int>(std::lround(vMin * static_cast<float>(l.height))), 0, 0};
    // Both edges are rounded and then subtracted, so neighbouring parts share an edge: u from 0.25
    // to 0.5 of a 128 wide level is x = 32, width 32. A sliver still gets one texel.
    src.w = std::max(1, static_cast<int>(std::lround(uMax * static_cast<float>(l.width))) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(vMax * static_cast<float>(l.height))) - src.y);
    src.x += slot->x;
    src.y += slot->y;
    int flip = (item.u0 > item.u1 ? SDL_FLIP_HORIZONTAL : 0) | (item.v0 > item.v1 ? SDL_FLIP_VERTICAL : 0);
    // Set before Copy, since the loops and the stretched copies read the tint back from the
    // texture.
    SDL_SetTextureColorMod(slot->texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(slot->texture, Channel(color.a));
    bool whole = uMin == 0 && vMin == 0 && uMax == 1 && vMax == 1;
    if (item.sliceSize != 0 && picture->slice > 0 && whole && item.rotation == 0 && flip == 0) {
        // A positive sliceSize is the border in logical units. A negative one takes the picture's
        // own fraction of the shorter side: a slice of 0.25 in a 200x80 box gives 20 pixels.
        float border = item.sliceSize > 0 ? item.sliceSize * view.scale : picture->slice * std::min(w, h);
        DrawSliced(*slot, l, picture->slice, dst, border);
        return;
    }
    Copy(slot->texture, &src, &dst, item.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Draws the picture as a 3x3 grid of copies. The tint must already be set on the slot's texture.
void Rasterizer::DrawSliced(const Slot& slot, const PictureLevel& l, float slice, const SDL_FRect& dst, float border) {
    // Corners keep their size (never more than half the box); edges and middle stretch.
    float b = std::min({border, dst.w / 2, dst.h / 2});
    int sx = std::max(1, static_cast<int>(std::lround(slice * static_cast<float>(l.width))));
    int sy = std::max(1, static_cast<int>(std::lround(slice * static_cast<float>(l.height))));
    // The cuts across and down, shared by neighbouring pieces. A 64 wide level with slice 0.25 is
    // cut at 0, 16, 48 and 64; in a box at x = 10, 200 wide with a 20 pixel border, these land on
    // 10, 30, 190 and 210.
    const int srcX[4] = {0, sx, l.width - sx, l.width};
    const int srcY[4] = {0, sy, l.height - sy, l.height};
    // Whole pixels, so neighbouring pieces meet without a seam or an overlap.
    auto px = [](float v) { return std::round(v); };
    const float dstX[4] = {px(dst.x), px(dst.x + b), px(dst.x + dst.w - b), px(dst.x + dst.w)};
    const float dstY[4] = {px(dst.y), px(dst.y + b), px(dst.y + dst.h - b), px(dst.y + dst.h)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect s{slot.x + srcX[col], slot.y + srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            SDL_FRect d{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            // The middle disappears when the borders take up half the box each, or when the slice
            // leaves no source between them.
            if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) Copy(slot.texture, &s, &d, 0, nullptr, SDL_FLIP_NONE);
        }
}

// Makes the page on first use, at its present height. Null when no texture can be made; Text then
// gives each text a texture of its own.
SDL_Texture* Rasterizer::TextPage() {
    if (!textPage_) {
        textPage_ = PageTexture(kTextPage, textPageHeight_);
        if (textPage_) {
            SDL_SetTextureBlendMode(textPage_.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(textPage_.get(), SDL_ScaleModeLinear);
        }
    }
    return textPage_.get();
}

// Empties the page that texts and small stretched copies share. The queue runs first, because its
// commands may point at what is dropped. full says that room ran out, not merely the number of
// texts.
void Rasterizer::ClearTextPage(bool full) {
    ++generation_;
    RunPending();
    for (const auto& [unused, text] : texts_) Forget(text.own.get());
    texts_.clear();
    textUse_.clear();
    stretched_.clear();
    // A page that ran out of room is replaced by one twice as high, up to kTextPage. At that limit
    // it is simply filled again from the top.
    if (full && textPage_ && textPageHeight_ < kTextPage) {
        Forget(textPage_.get());
        textPage_.reset();
        textPageHeight_ = std::min(kTextPage, textPageHeight_ * 2);
        TextPage();
    }
    textShelves_ = {kTextPage, textPageHeight_};
}

// Returns the text rendered in white at this size and style, from the cache where possible; null
// when the font or the rendering fails. textUse_ lists the keys with the latest used first, and
// each entry keeps its place in that list. The pointer is good until a later call drops the entry.
const Rasterizer::CachedText* Rasterizer::Text(const std::string& text, int pixels, TextAlign align, FontFace face, int outline) {
    TextKey key{text, pixels, align, face, outline};
    if (auto it = texts_.find(key); it != texts_.end()) {
        // splice moves the list node itself, so the stored place stays valid.
        textUse_.splice(textUse_.begin(), textUse_, it->second.use);
        return &it->second;
    }
    TTF_Font* font = fonts_.Get(pixels, face, outline);
    if (!font) return nullptr;
    // The font is fetched without regard to alignment, so it may still carry the alignment of the
    // text before. It matters for texts of several lines.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    // Drawn in white and tinted at draw time, so a colour change costs nothing.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) return nullptr;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        rendered->format->format == SDL_PIXELFORMAT_ARGB8888 ? rendered : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0),
        SDL_FreeSurface);
    // After a conversion there are two surfaces. The first is freed before the null check, so it
    // does not leak when the conversion failed.
    if (surface.get() != rendered) SDL_FreeSurface(rendered);
    if (!surface) return nullptr;
    CachedText entry;
    entry.width = surface->w;
    entry.height = surface->h;
    // Texts share one page, each with a clear pixel round it; when the page or the count
    // is full they all go and the page fills again.
    const int w = entry.width + 2, h = entry.height + 2;
    int x = 0, y = 0;
    // With the count at its limit, Place is not even tried. The page is then emptied without being
    // made taller, since room was not the trouble.
    if (w <= kTextPage / 2 && h <= kTextPage / 8 && TextPage() &&
        (texts_.size() >= kTextCacheSize || !textShelves_.Place(w, h, x, y))) {
        ClearTextPage(texts_.size() < kTextCacheSize);
        textShelves_.Place(w, h, x, y);
    }
    // Asked again because ClearTextPage may have failed to make the taller page, which leaves
    // textPage_ null.
    if (textPage_ && w <= kTextPage / 2 && h <= kTextPage / 8) {
        std::vector<uint32_t> padded(static_cast<size_t>(w) * h, 0);
        for (int j = 0; j < entry.height; ++j)
            std::memcpy(&padded[static_cast<size_t>(j + 1) * w + 1], static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(j) * surface->pitch,
                        static_cast<size_t>(entry.width) * 4);
        SDL_Rect r{x, y, w, h};
        Upload(textPage_.get(), r, padded.data(), w * 4);
        entry.texture = textPage_.get();
        // Leaves out the clear ring: a 40x16 text takes 42x18 on the page, and its rectangle
        // starts one pixel in from the corner of that.
        entry.rect = {x + 1, y + 1, entry.width, entry.height};
    } else {
        // Too big to share the page.
        if (texts_.size() >= kTextCacheSize) {
            // Queued commands may still read the text that goes, which is the one unused for
            // longest. If that one lies on the shared page, its room stays taken until the page is
            // cleared.
            RunPending();
            Forget(texts_.at(textUse_.back()).own.get());
            texts_.erase(textUse_.back());
            textUse_.pop_back();
        }
        entry.own.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (!entry.own) return nullptr;
        Mirror(entry.own.get(), entry.width, entry.height, surface->pixels, surface->pitch);
        SDL_SetTextureBlendMode(entry.own.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.own.get(), SDL_ScaleModeLinear);
        entry.texture = entry.own.get();
        entry.rect = {0, 0, entry.width, entry.height};
    }
    textUse_.push_front(key);
    entry.use = textUse_.begin();
    return &texts_.emplace(std::move(key), std::move(entry)).first->second;
}

// Draws one text item. Its letters come from list_, and the font size is turned into output
// pixels, so text is rendered anew for another scale instead of being stretched.
void Rasterizer::DrawText(const DrawItem& item, const Viewport& view) {
    const std::string_view said = list_->Text(item);
    if (said.empty() || Channel(item.color.a) == 0) {
        ++stats_.skipped;
        return;
    }
    int pixels = static_cast<int>(std::lround(item.fontSize * view.scale));
    if (pixels < 1) return;
    // An outline that was asked for gets at least one pixel, however small the scale.
    int outline = item.outline > 0 ? std::max(1, static_cast<int>(std::lround(item.outline * view.scale))) : 0;
    const CachedText* text = Text(std::string(said), pixels, item.align, item.font, outline);
    if (!text) return;
    float cx = item.center.x * view.scale + view.offsetX, cy = item.center.y * view.scale + view.offsetY;
    float boxHalf = item.size.x * view.scale / 2;
    // The text is placed by its rendered size, and the item's width matters just for left and
    // right alignment. With cx = 400, a half width of 100 and an outline of 2, left-aligned text
    // starts at 298, so the letters themselves begin at 300.
    float w = static_cast<float>(text->width), h = static_cast<float>(text->height);
    // An outline's letters grow by its width on every side.
    float x = item.align == TextAlign::Left    ? cx - boxHalf - static_cast<float>(outline)
              : item.align == TextAlign::Right ? cx + boxHalf - w + static_cast<float>(outline)
                                               : cx - w / 2;
    SDL_FRect dst{x, cy - h / 2, w, h};
    if (!Visible(dst, item.rotation)) {
        ++stats_.skipped;
        return;
    }
    // The item's centre measured from the text's corner. Text that is aligned left or right thus
    // turns about the item's middle, not its own.
    SDL_FPoint pivot{cx - dst.x, cy - dst.y};
    SDL_SetTextureColorMod(text->texture, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b));
    SDL_SetTextureAlphaMod(text->texture, Channel(item.color.a));
    Copy(text->texture, &text->rect, &dst, item.rotation, &pivot, SDL_FLIP_NONE);
}

}  // namespace platform::sdl
