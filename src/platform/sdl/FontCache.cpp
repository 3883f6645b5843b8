/*
 * Lends out fonts from one file, opened once for each pixel size and owned by the cache. Measure
 * goes through Get, so a failure of the library or of any size sets failed_ and turns both off for
 * the cache's life, even for sizes already open.
 */
#include "platform/sdl/FontCache.h"

#include "platform/Log.h"

namespace platform::sdl {

FontCache::FontCache(std::string fontPath, Log& log) : fontPath_(std::move(fontPath)), log_(log) {
    if (!ttf_.ok()) {
        log_.Write(LogLevel::Error, std::string("the font library cannot start (") + TTF_GetError() + "); text is not drawn");
        failed_ = true;
    }
}

TTF_Font* FontCache::Get(int pixels) {
    if (failed_) return nullptr;
    if (auto it = fonts_.find(pixels); it != fonts_.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixels);
    if (!font) {
        log_.Write(LogLevel::Error, "font \"" + fontPath_ + "\" cannot be opened (" + TTF_GetError() + "); text is not drawn");
        failed_ = true;
        return nullptr;
    }
    // The map owns the font from here on; callers must not close it.
    return fonts_.emplace(pixels, font).first->second.get();
}

Vector2 FontCache::Measure(const std::string& text, int pixels) {
    TTF_Font* font = Get(pixels);
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace platform::sdl
