#pragma once
// A level and its own path set packed into text for a web address, and read back.
//
// The code is base64url (no padding) of: one version byte, the CRC-32 of what follows
// (4 bytes, big-endian), then raw deflate of a compact JSON document
// {"n": level, "level": the level file's fields but "paths", "paths": [[x, y, x, y, ...]]},
// the nodes in hundredths of a world unit, as the editor keeps them. Reading refuses, with a
// message, a code that is too long, not base64url, cut short, of another version, damaged
// (checksum), unpacking to too much, or holding no level; it never trusts a size it reads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace editor {

inline constexpr int kLevelLinkVersion = 1;
// Longest code a link may carry. The whole address stays under 2,048 characters, which
// phone browsers, share sheets, chat apps and QR codes all take; the longest shipped
// level packs to about half of it.
inline constexpr size_t kMaxLevelLinkChars = 1900;
// Most a code may unpack to: a level's document is a few KiB.
inline constexpr size_t kMaxLevelLinkBytes = 64 * 1024;

struct LinkedLevel {
    int level = 0;
    nlohmann::json fields;  // the level file's fields; "paths" is set by who opens it
    std::vector<std::vector<platform::Vector3>> paths;
};

// The level as the JSON document a code packs (also how a draft is kept between changes),
// and read back; nullopt with why for a document that holds no level.
std::string LevelDocument(const LinkedLevel& level);
std::optional<LinkedLevel> ReadLevelDocument(std::string_view document, std::string& why);

// The code for a level; nullopt (with why) when it would be longer than a link may be.
std::optional<std::string> EncodeLevelLink(const LinkedLevel& level, std::string& why);
// The level a code holds; nullopt with why saying what is wrong with it.
std::optional<LinkedLevel> DecodeLevelLink(std::string_view code, std::string& why);

}  // namespace editor
