#include "platform/JsonFile.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/Registry.h"

namespace platform {

namespace {
using json = nlohmann::json;

// Walks the text for the parser and tells the builder how far the parser has read.
class Cursor {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Cursor(const char* at, const char** reached) : at_(at), reached_(reached) {}
    reference operator*() const { return *at_; }
    Cursor& operator++() {
        *reached_ = ++at_;
        return *this;
    }
    Cursor operator++(int) {
        Cursor before = *this;
        ++*this;
        return before;
    }
    bool operator==(const Cursor& other) const { return at_ == other.at_; }
    bool operator!=(const Cursor& other) const { return at_ != other.at_; }

private:
    const char* at_;
    const char** reached_;
};

// Builds the document from the parser's events in the one pass that also keeps nesting
// within kMaxJsonDepth, turns a parse failure into a position and a message, and notes
// the line of every value.
class Builder {
public:
    Builder(json& root, const char* text, bool lines, std::unordered_map<const json*, uint32_t>& out, uint32_t& rootLine)
        : root_(root), text_(text), counted_(text), reached_(text), keepLines_(lines), lines_(out), rootLine_(rootLine) {}

    const char** reached() { return &reached_; }

    bool null() { return Put(nullptr, false) != nullptr; }
    bool boolean(bool v) { return Put(v, false) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Put(v, true) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v, true) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v, true) != nullptr; }
    bool string(json::string_t& v) { return Put(std::move(v), false) != nullptr; }
    bool binary(json::binary_t& v) { return Put(std::move(v), false) != nullptr; }
    bool key(json::string_t& k) {
        slot_ = &(*stack_.back())[std::move(k)];
        return true;
    }
    bool start_object(std::size_t) {
        if (!Enter()) return false;
        stack_.push_back(Put(json::object(), false));
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        if (!Enter()) return false;
        stack_.push_back(Put(json::array(), false));
        pending_.emplace_back();
        return true;
    }
    bool end_array() {
        // The array is whole now, so its elements stay where they are.
        json& array = *stack_.back();
        if (keepLines_)
            for (size_t i = 0; i < pending_.back().size(); ++i) lines_[&array[i]] = pending_.back()[i];
        pending_.pop_back();
        stack_.pop_back();
        --depth_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        byte = position;
        message = ex.what();
        // Keep the library's description, without its prefix and its own position text.
        if (auto p = message.find("] "); p != std::string::npos) message = message.substr(p + 2);
        if (message.starts_with("parse error"))
            if (auto p = message.find(": "); p != std::string::npos) message = message.substr(p + 2);
        return false;
    }

    bool tooDeep = false;
    std::optional<size_t> byte;
    std::string message;

private:
    bool Enter() {
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    }

    // The line the value just read starts on. A number is only known to end when the
    // character after it has been read, so that one does not count.
    uint32_t Line(bool number) {
        const char* end = number && reached_ > text_ ? reached_ - 1 : reached_;
        if (end > counted_) {
            line_ += static_cast<uint32_t>(std::count(counted_, end, '\n'));
            counted_ = end;
        }
        return line_;
    }

    template <class V>
    json* Put(V&& v, bool number) {
        uint32_t line = keepLines_ ? Line(number) : 0;
        if (stack_.empty()) {
            root_ = json(std::forward<V>(v));
            rootLine_ = line;
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            // Elements may still move as the array grows; end_array notes their lines.
            top.emplace_back(std::forward<V>(v));
            if (keepLines_) pending_.back().push_back(line);
            return &top.back();
        }
        *slot_ = json(std::forward<V>(v));
        if (keepLines_) lines_[slot_] = line;
        return slot_;
    }

    json& root_;
    const char* text_;
    const char* counted_;  // newlines before this are in line_
    const char* reached_;  // the parser has read everything before this
    uint32_t line_ = 1;
    bool keepLines_;
    std::unordered_map<const json*, uint32_t>& lines_;
    uint32_t& rootLine_;
    std::vector<json*> stack_;                  // open objects and arrays, innermost last
    std::vector<std::vector<uint32_t>> pending_;  // lines of the open arrays' elements
    json* slot_ = nullptr;                      // where the value after a key goes
    int depth_ = 0;
};

// Line number of a byte offset, for syntax errors.
size_t LineOfByte(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}
}  // namespace

std::string FileLine(const std::string& file, size_t line) {
    return line == 0 ? file : file + ":" + std::to_string(line);
}

JsonFile::JsonFile(std::string file, std::string_view text, bool lines) : file_(std::move(file)) {
    Builder builder(doc_, text.data(), lines, lines_, rootLine_);
    Cursor first(text.data(), builder.reached()), last(text.data() + text.size(), builder.reached());
    if (json::sax_parse(first, last, &builder, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true))
        return;
    if (builder.tooDeep)
        throw ContentError(file_ + ": values nest more than " + std::to_string(kMaxJsonDepth) + " levels deep");
    size_t at = builder.byte.value_or(text.size());
    size_t line = LineOfByte(text, at);
    size_t lineStart = text.rfind('\n', at > 0 ? std::min(at, text.size()) - 1 : 0);
    size_t column = lineStart == std::string_view::npos ? at : at - lineStart - 1;
    throw ContentError(file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                       detail::Shorten(builder.message, 160));
}

size_t JsonFile::LineOf(const nlohmann::json& value) const {
    if (&value == &doc_) return rootLine_;
    auto it = lines_.find(&value);
    return it == lines_.end() ? 0 : it->second;
}

std::string JsonFile::At(const nlohmann::json& value) const { return FileLine(file_, LineOf(value)); }

}  // namespace platform
