// The script reader on any bytes: a script is either refused with a FILE:LINE message or
// read into commands whose times are finite, never negative and never go backwards.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto commands = app::ParseScript(text, "fuzz.txt");
        double last = 0;
        for (const auto& c : commands) {
            if (!std::isfinite(c.time) || c.time < last || c.line < 1) std::abort();
            if (c.arg.find('\0') != std::string::npos) std::abort();
            last = c.time;
        }
    } catch (const app::ScriptError& e) {
        if (std::string(e.what()).rfind("fuzz.txt:", 0) != 0) std::abort();
    }
    return 0;
}
