/*
 * Loads an SVG into a surface, converts it to RGBA bytes and copies those out tightly packed; out
 * is written only after the checks pass, and a failure fills why instead.
 */
#include "platform/sdl/SvgPicture.h"

#include <cstring>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

namespace platform::sdl {

bool RasteriseSvg(const std::string& path, int width, int height, PictureLevel& out, std::string& why) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        why = "cannot read \"" + path + "\" (" + SDL_GetError() + ")";
        return false;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> drawn(IMG_LoadSizedSVG_RW(file, width, height), SDL_FreeSurface);
    // The SVG loader leaves the stream open, so it is closed here whether or not drawing worked.
    SDL_RWclose(file);
    if (!drawn) {
        why = "\"" + path + "\" is no SVG picture (" + IMG_GetError() + ")";
        return false;
    }
    // RGBA32 means bytes in the order R, G, B, A on either endianness.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0),
                                                              SDL_FreeSurface);
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        why = "\"" + path + "\" draws nothing";
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Copied row by row because pitch may exceed width * 4: at width 100, row 2 starts at byte 800
    // in out but at 2 * pitch in the surface.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4], static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(out.width) * 4);
    return true;
}

}  // namespace platform::sdl
