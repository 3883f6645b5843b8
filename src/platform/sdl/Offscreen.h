#pragma once
// Frames drawn without a display, and PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawList.h"

namespace platform {
class Log;
class Pictures;
}  // namespace platform

namespace platform::sdl {

struct FontFiles;

// Draws the list with the software renderer at the list's screen size; rgba gets
// width * height * 4 bytes, rows top to bottom.
bool RenderOffscreen(const DrawList& list, Pictures& pictures, const FontFiles& fonts, Log& log,
                     std::vector<uint8_t>& rgba, std::string& why);

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& why);

}  // namespace platform::sdl
