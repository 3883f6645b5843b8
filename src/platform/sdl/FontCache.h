#pragma once
// The game font, opened once per pixel size, for drawing and for measuring text.
#include <map>
#include <memory>
#include <string>

#include <SDL_ttf.h>

#include "platform/Math.h"

namespace platform {

class Log;

namespace sdl {

// Keeps SDL_ttf initialised for as long as it lives; sessions nest.
class TtfSession {
public:
    TtfSession() : ok_(TTF_Init() == 0) {}
    ~TtfSession() {
        if (ok_) TTF_Quit();
    }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

class FontCache {
public:
    FontCache(std::string fontPath, Log& log);
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    // nullptr, after one logged error, when the font cannot be used.
    TTF_Font* Get(int pixels);
    // Width and height in pixels of one line of text; zero when there is no font.
    Vector2 Measure(const std::string& text, int pixels);

private:
    struct FontDeleter {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    std::string fontPath_;
    Log& log_;
    TtfSession ttf_;  // before the fonts, so it closes after them
    bool failed_ = false;
    std::map<int, std::unique_ptr<TTF_Font, FontDeleter>> fonts_;
};

}  // namespace sdl
}  // namespace platform
