#pragma once
// A content file parsed once, remembering the line each of its values starts on, so a
// problem with a value names its line the way a syntax error does:
//   levels/Level_3.json:14: attacks[0].ballTo: is smaller than ballFrom
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace platform {

// Deeper nesting than any content needs is refused when a file is read, so nothing after
// it (copies, messages) recurses without bound.
inline constexpr int kMaxJsonDepth = 64;

class JsonFile {
public:
    // Parses text; file names it in messages. Throws ContentError naming the file, line and
    // column of a syntax error or of a number beyond a double's range, and the file on
    // nesting deeper than kMaxJsonDepth. Without lines, LineOf knows no value (for readers
    // that never ask).
    JsonFile(std::string file, std::string_view text, bool lines = true);
    JsonFile(JsonFile&&) = default;
    JsonFile& operator=(JsonFile&&) = default;
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    const std::string& file() const { return file_; }
    const nlohmann::json& json() const { return doc_; }
    nlohmann::json Release() && { return std::move(doc_); }

    // The line a value of this file starts on, from 1; 0 for a value that is not part of it.
    size_t LineOf(const nlohmann::json& value) const;
    // "file:line" of a value of this file; the file alone for a value that is not part of it.
    std::string At(const nlohmann::json& value) const;

private:
    std::string file_;
    nlohmann::json doc_;
    // Keyed by address: a value inside an object or an array keeps its place when the
    // document moves; the root does not, so its line is kept apart.
    std::unordered_map<const nlohmann::json*, uint32_t> lines_;
    uint32_t rootLine_ = 0;
};

// "file:line", or the file alone when line is 0.
std::string FileLine(const std::string& file, size_t line);

}  // namespace platform
