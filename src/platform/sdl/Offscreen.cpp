/*
 * Draws a draw list into memory with SDL's software renderer and saves pixel buffers as PNG.
 * RenderOffscreen puts a surface under a renderer, lets a Rasterizer fill it and reads the result
 * back as RGBA bytes; WritePng takes a buffer of that same layout. Both return false with the
 * cause in why.
 */
#include "platform/sdl/Offscreen.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/Rasterizer.h"

namespace platform::sdl {

namespace {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
}  // namespace

bool RenderOffscreen(const DrawList& list, Pictures& pictures, const FontFiles& fonts, Log& log,
                     std::vector<uint8_t>& rgba, std::string& why) {
    int width = static_cast<int>(std::lround(list.screen.x)), height = static_cast<int>(std::lround(list.screen.y));
    if (width <= 0 || height <= 0) {
        why = "the screen has no size to draw";
        return false;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        why = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) + " image: " + SDL_GetError();
        return false;
    }
    // The renderer draws into the surface, so it is declared after it and destroyed before it.
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        why = std::string("cannot draw offscreen: ") + SDL_GetError();
        return false;
    }
    {
        // The inner block ends the rasterizer, and with it the textures it made, while the
        // renderer they belong to still exists.
        Rasterizer rasterizer(renderer.get(), pictures, fonts, log, surface.get());
        rasterizer.Draw(list, {});
        SDL_RenderFlush(renderer.get());
    }
    rgba.resize(static_cast<size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        why = std::string("cannot read the drawn frame: ") + SDL_GetError();
        return false;
    }
    // The background is opaque; keep the shot opaque where blending left rounding.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& why) {
    // SDL reads height rows of width * 4 bytes through a bare pointer, so a buffer of another size
    // is refused here: 640x480 needs exactly 1228800 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        why = "no image to write";
        return false;
    }
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path() && !std::filesystem::is_directory(p.parent_path(), ec)) {
        why = "cannot write screenshot \"" + path + "\": folder \"" + p.parent_path().string() + "\" does not exist";
        return false;
    }
    // The surface borrows the caller's bytes: freeing it leaves them alone, and rgba must stay
    // unchanged until the save is done.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        why = std::string("cannot wrap the frame for saving: ") + SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        why = "cannot write screenshot \"" + path + "\": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace platform::sdl
