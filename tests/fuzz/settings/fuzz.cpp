// The settings file reader on any bytes: it must never crash, and whatever it keeps must
// write out as a text that reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Log log = [] {
        platform::Log l;
        l.SetEcho(false);
        return l;
    }();
    log.Clear();
    platform::Settings first({}, log);
    std::string problem = first.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) return 0;
    std::string text = first.ToText();
    platform::Settings second({}, log);
    if (!second.LoadText(text).empty() || second.ToText() != text || second.size() != first.size()) std::abort();
    return 0;
}
