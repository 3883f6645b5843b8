#pragma once
// Raw deflate (zlib) for small texts the game packs into an address, and its CRC-32.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::packing {

// The bytes packed at zlib's best level, with no zlib header or trailer.
std::string Pack(std::string_view bytes);
// Unpacks what Pack made; nullopt when the stream is damaged or cut short, when bytes
// follow its end, or when it would unpack to more than maxBytes (checked as it unpacks,
// so a small hostile input never takes more memory than that).
std::optional<std::string> Unpack(std::string_view packed, size_t maxBytes);

uint32_t Crc32(std::string_view bytes);

}  // namespace platform::packing
