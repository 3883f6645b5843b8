#pragma once
// The engine log. Lines go to stderr (unless muted) and are kept so tests can read them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel : uint8_t { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void Write(LogLevel level, std::string_view text);
    const std::vector<LogLine>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    // Counts lines that contain the text.
    size_t Count(std::string_view needle) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    void SetEcho(bool echo) { echo_ = echo; }
    void SetEchoLevel(LogLevel minimum) { echoLevel_ = minimum; }
    // Bounded so a long run cannot grow without end.
    void SetCapacity(size_t lines) { capacity_ = lines; }

    // Write to the running engine's log, or to stderr when none runs.
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

private:
    std::vector<LogLine> lines_;
    size_t capacity_ = 100000;
    bool echo_ = true;
    LogLevel echoLevel_ = LogLevel::Info;
};

const char* ToString(LogLevel level);

}  // namespace platform
