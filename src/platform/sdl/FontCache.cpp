/*
 * Opens fonts on demand and keeps them by face, size and outline until the cache goes away.
 * Measuring goes through the same lookup as drawing. Two flags remember failures, so a bad file is
 * neither retried nor logged again.
 */
#include "platform/sdl/FontCache.h"

#include "platform/Log.h"

namespace platform::sdl {

FontCache::FontCache(FontFiles files, Log& log) : files_(std::move(files)), log_(log) {
    if (!ttf_.ok()) {
        log_.Write(LogLevel::Error, std::string("the font library cannot start (") + TTF_GetError() + "); text is not drawn");
        failed_ = true;
    }
}

TTF_Font* FontCache::Get(int pixels, FontFace face, int outline) {
    if (failed_) return nullptr;
    // Changed before the key is built, so titles share the text font's entries after a failure.
    if (face == FontFace::Display && displayFailed_) face = FontFace::Text;
    auto key = std::make_tuple(static_cast<int>(face), pixels, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    const std::string& path = files_.Of(face);
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    if (!font) {
        if (face == FontFace::Display) {
            // Titles in the text font beat no titles at all.
            log_.Write(LogLevel::Warning, "display font \"" + path + "\" cannot be opened (" + TTF_GetError() + "); titles use the text font");
            displayFailed_ = true;
            // Recurses once at most, since the text face cannot enter this branch.
            return Get(pixels, FontFace::Text, outline);
        }
        log_.Write(LogLevel::Error, "font \"" + path + "\" cannot be opened (" + TTF_GetError() + "); text is not drawn");
        // From now on Get returns null for every request, even for sizes already opened.
        failed_ = true;
        return nullptr;
    }
    // The outline is a setting of the font object itself, which is why each width needs its own
    // entry.
    if (outline > 0) TTF_SetFontOutline(font, outline);
    return fonts_.emplace(key, font).first->second.get();
}

Vector2 FontCache::Measure(const std::string& text, int pixels, FontFace face) {
    TTF_Font* font = Get(pixels, face);
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace platform::sdl
