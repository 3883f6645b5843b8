// Level links on any bytes. The first byte picks what the rest is: the code itself, the
// packed bytes (given the version and a right checksum, so unpacking is reached), or the
// document (packed too, so reading the level is reached). A code is either refused with a
// short message or read into a level that encodes again to the same level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/LevelLink.h"
#include "platform/Crypto.h"
#include "platform/Packing.h"

namespace {
std::string Wrap(const std::string& packed) {
    const uint32_t crc = platform::packing::Crc32(packed);
    std::string bytes(1, static_cast<char>(editor::kLevelLinkVersion));
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xff);
    std::string text = platform::crypto::Base64Encode(bytes + packed);
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string code;
    switch (data[0] % 3) {
        case 0: code = rest; break;
        case 1: code = Wrap(rest); break;
        default: code = Wrap(platform::packing::Pack(rest)); break;
    }
    std::string why;
    auto level = editor::DecodeLevelLink(code, why);
    if (!level) {
        if (why.rfind("the level link ", 0) != 0 || why.size() > 1000) std::abort();
        return 0;
    }
    auto again = editor::EncodeLevelLink(*level, why);
    if (!again) return 0;
    auto back = editor::DecodeLevelLink(*again, why);
    if (!back || back->level != level->level || back->paths != level->paths) std::abort();
    auto fields = level->fields;
    fields.erase("paths");
    if (back->fields != fields) std::abort();
    return 0;
}
