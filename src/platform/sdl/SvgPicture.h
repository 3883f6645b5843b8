#pragma once
// Pictures drawn by an artist: SVG files rasterised by SDL2_image.
#include <string>

#include "platform/Pictures.h"

namespace platform::sdl {

// Rasterises the SVG file at width pixels across (height 0 keeps the file's shape) into
// straight-alpha RGBA rows; false with the reason when the file is missing or no SVG.
bool RasteriseSvg(const std::string& path, int width, int height, PictureLevel& out, std::string& why);

}  // namespace platform::sdl
