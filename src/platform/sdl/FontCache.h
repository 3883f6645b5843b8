#pragma once
// The game's two fonts (text and display), each opened once per pixel size and outline, for
// drawing and for measuring text.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL_ttf.h>

#include "platform/DrawList.h"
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

// The font files by face. One path serves both faces.
struct FontFiles {
    std::string text, display;
    FontFiles(std::string both = {}) : text(both), display(std::move(both)) {}
    FontFiles(std::string textPath, std::string displayPath) : text(std::move(textPath)), display(std::move(displayPath)) {}
    const std::string& Of(FontFace face) const { return face == FontFace::Display ? display : text; }
};

class FontCache {
public:
    FontCache(FontFiles files, Log& log);
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    // nullptr, after one logged error, when the font cannot be used.
    // A face whose file cannot be opened falls back to the other one once, with a warning.
    TTF_Font* Get(int pixels, FontFace face = FontFace::Text, int outline = 0);
    // Width and height in pixels of one line of text; zero when there is no font.
    Vector2 Measure(const std::string& text, int pixels, FontFace face = FontFace::Text);

private:
    struct FontDeleter {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    FontFiles files_;
    Log& log_;
    TtfSession ttf_;  // before the fonts, so it closes after them
    bool failed_ = false;
    bool displayFailed_ = false;
    // By face, pixel size and outline width.
    std::map<std::tuple<int, int, int>, std::unique_ptr<TTF_Font, FontDeleter>> fonts_;
};

}  // namespace sdl
}  // namespace platform
