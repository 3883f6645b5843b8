/*
 * Squeezes bytes into a bare deflate stream and expands them again, all in memory. Pack asks zlib
 * for an upper bound and finishes in one call, while Unpack grows its result a chunk at a time
 * under the caller's limit. Both use kWindowBits, so changing it would stop streams packed earlier
 * from unpacking.
 */
#include "platform/Packing.h"

#include <zlib.h>

namespace platform::packing {

namespace {
// Raw deflate: negative window bits leave out zlib's header and checksum (the callers
// keep their own).
constexpr int kWindowBits = -15;
constexpr int kMemLevel = 9;
}  // namespace

std::string Pack(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    // Even empty input packs to a few bytes, so an empty result means failure.
    out.resize(result == Z_STREAM_END ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

std::optional<std::string> Unpack(std::string_view packed, size_t maxBytes) {
    z_stream z{};
    if (inflateInit2(&z, kWindowBits) != Z_OK) return std::nullopt;
    std::string out;
    char chunk[4096];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        const size_t got = sizeof chunk - z.avail_out;
        // Tested before appending, so out never passes the limit. With maxBytes 5000, a second
        // chunk of 904 bytes fits and one of 905 stops the loop.
        if (out.size() + got > maxBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, got);
        // Nothing more to read and no room was used: the stream is cut short.
        if (result == Z_BUF_ERROR || (result == Z_OK && got == 0 && z.avail_in == 0)) break;
    }
    // Input left after the end marker counts as damage too.
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

uint32_t Crc32(std::string_view bytes) {
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace platform::packing
