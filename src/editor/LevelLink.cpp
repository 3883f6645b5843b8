/*
 * Turns a level and its paths into a code that can stand in a web address, and back again.
 * Encoding writes the level as compact JSON, packs it, puts a version and a checksum in front and
 * spells the bytes in URL-friendly base64; decoding undoes those layers in reverse and checks each
 * one before it opens the next. The JSON layer can be used alone, without the link around it. A
 * failure comes back as an empty optional with a sentence in why, and no state is kept between
 * calls.
 */
#include "editor/LevelLink.h"

#include <cmath>

#include "platform/Content.h"
#include "platform/Crypto.h"
#include "platform/Packing.h"
#include "platform/JsonFile.h"

namespace editor {

using nlohmann::json;

namespace {
constexpr size_t kHeaderBytes = 5;  // version, CRC-32
// Nodes beyond this (in hundredths) are no node of any board; the level check says more.
constexpr long kMaxHundredths = 100000;
constexpr int kMaxLevel = 100000;
constexpr size_t kMaxPaths = 8;

bool LinkChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Works on its own copy. The padding can go because DecodeLevelLink works it out again from the
// length.
std::string ToUrl(std::string text) {
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// Gives back the empty optional itself, so a check can fail in a single return; text finishes the
// sentence begun here.
std::optional<LinkedLevel> Refuse(std::string& why, std::string text) {
    why = "the level link " + std::move(text);
    return std::nullopt;
}

// An integer of the document within -limit..limit (unsigned ones too, which a cast would wrap).
bool Whole(const json& v, long limit, long& out) {
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(limit)) return false;
        out = static_cast<long>(v.get<uint64_t>());
        return true;
    }
    // A fraction such as 1.5 is refused here, as is text; out is written only on success.
    if (!v.is_number_integer()) return false;
    const int64_t x = v.get<int64_t>();
    if (x < -limit || x > limit) return false;
    out = static_cast<long>(x);
    return true;
}

// Rounds instead of truncating: 0.29f times 100 is just under 29, and a plain cast would store 28.
long Hundredths(float v) { return std::lround(static_cast<double>(v) * 100.0); }
}  // namespace

std::string LevelDocument(const LinkedLevel& level) {
    json fields = level.fields;
    fields.erase("paths");
    json paths = json::array();
    for (const auto& nodes : level.paths) {
        json flat = json::array();
        // z is dropped here and read back as 0. Nodes (1.5, -2) and (0, 0.25) become [150, -200,
        // 0, 25].
        for (const platform::Vector3& p : nodes) flat.push_back(Hundredths(p.x)), flat.push_back(Hundredths(p.y));
        paths.push_back(std::move(flat));
    }
    return json{{"n", level.level}, {"level", std::move(fields)}, {"paths", std::move(paths)}}.dump();
}

std::optional<std::string> EncodeLevelLink(const LinkedLevel& level, std::string& why) {
    const std::string doc = LevelDocument(level);
    const std::string packed = platform::packing::Pack(doc);
    // Taken over the packed bytes, not the JSON, so a reader can test it before unpacking
    // anything.
    const uint32_t crc = platform::packing::Crc32(packed);
    std::string bytes(1, static_cast<char>(kLevelLinkVersion));
    // Highest byte first, whatever the machine's own order: 0x12345678 goes out as 12, 34, 56, 78.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xff);
    bytes += packed;
    std::string code = ToUrl(platform::crypto::Base64Encode(bytes));
    if (packed.empty() || code.size() > kMaxLevelLinkChars) {
        why = "the level is too big for a link: " + std::to_string(code.size()) + " characters, and a link holds " +
              std::to_string(kMaxLevelLinkChars) + " (fewer waves or nodes make it shorter)";
        return std::nullopt;
    }
    return code;
}

std::optional<LinkedLevel> DecodeLevelLink(std::string_view code, std::string& why) {
    if (code.empty()) return Refuse(why, "is empty");
    if (code.size() > kMaxLevelLinkChars)
        return Refuse(why, "is " + std::to_string(code.size()) + " characters long, more than a link holds (" +
                               std::to_string(kMaxLevelLinkChars) + ")");
    for (size_t i = 0; i < code.size(); ++i)
        if (!LinkChar(code[i]))
            return Refuse(why, "is damaged: character " + std::to_string(i + 1) +
                                   " is not a letter, a digit, \"-\" or \"_\" (copy the whole link again)");
    // Four characters carry three bytes, and two or three left over carry one or two more. A
    // single one left over holds 6 bits, less than a byte, so no whole code has that length.
    if (code.size() % 4 == 1) return Refuse(why, "is cut short (copy the whole link again)");
    std::string text(code);
    for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
    // 10 characters get two "=" and 11 get one; the outer % 4 keeps 12 from getting four.
    text.append((4 - text.size() % 4) % 4, '=');
    std::optional<std::string> bytes = platform::crypto::Base64Decode(text);
    if (!bytes) return Refuse(why, "is damaged (copy the whole link again)");
    if (bytes->size() <= kHeaderBytes) return Refuse(why, "is cut short (copy the whole link again)");
    const int version = static_cast<unsigned char>((*bytes)[0]);
    if (version != kLevelLinkVersion)
        return Refuse(why, "is of version " + std::to_string(version) + ", and this game reads version " +
                               std::to_string(kLevelLinkVersion) + " (a newer game may open it)");
    uint32_t crc = 0;
    // Without the cast to unsigned char, a byte of 128 or more could be sign-extended and
    // overwrite the bits already gathered.
    for (size_t i = 1; i < kHeaderBytes; ++i) crc = (crc << 8) | static_cast<unsigned char>((*bytes)[i]);
    const std::string_view packed = std::string_view(*bytes).substr(kHeaderBytes);
    if (platform::packing::Crc32(packed) != crc)
        return Refuse(why, "is damaged: its checksum does not match (copy the whole link again)");
    // A matching checksum shows only that the bytes agree with their header, not that
    // EncodeLevelLink made them, so the size limit and the document checks still apply.
    std::optional<std::string> doc = platform::packing::Unpack(packed, kMaxLevelLinkBytes);
    if (!doc)
        return Refuse(why, "cannot be unpacked: it is damaged or holds more than " +
                               std::to_string(kMaxLevelLinkBytes / 1024) + " KiB");

    return ReadLevelDocument(*doc, why);
}

std::optional<LinkedLevel> ReadLevelDocument(std::string_view document, std::string& why) {
    json j;
    try {
        j = platform::JsonFile("level link", document, /*lines=*/false).Release();
    } catch (const platform::ContentError& e) {
        return Refuse(why, std::string("holds no level: ") + e.what());
    }
    if (!j.is_object()) return Refuse(why, "holds no level: not an object");
    LinkedLevel out;
    auto n = j.find("n");
    long number = 0;
    // Whole accepts a range on both sides of zero, so the lower bound of 1 needs its own test.
    if (n == j.end() || !Whole(*n, kMaxLevel, number) || number < 1)
        return Refuse(why, "holds no level: its level number is missing or out of range");
    out.level = static_cast<int>(number);
    auto fields = j.find("level");
    if (fields == j.end() || !fields->is_object()) return Refuse(why, "holds no level: its fields are missing");
    // Moves out this one member only; "paths" stays whole in j for the lookup that follows.
    out.fields = std::move(*fields);
    auto paths = j.find("paths");
    if (paths == j.end() || !paths->is_array() || paths->empty() || paths->size() > kMaxPaths)
        return Refuse(why, "holds no level: it needs 1 to " + std::to_string(kMaxPaths) + " paths");
    for (const json& flat : *paths) {
        // Refusing an odd count here keeps i + 1 inside the list in the loop below.
        if (!flat.is_array() || flat.size() % 2 != 0)
            return Refuse(why, "holds no level: a path is not a list of x, y pairs");
        auto& nodes = out.paths.emplace_back();
        for (size_t i = 0; i < flat.size(); i += 2) {
            long x = 0, y = 0;
            if (!Whole(flat[i], kMaxHundredths, x) || !Whole(flat[i + 1], kMaxHundredths, y))
                return Refuse(why, "holds no level: a path node is not a point on a board");
            nodes.push_back({static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f, 0});
        }
    }
    return out;
}

}  // namespace editor
