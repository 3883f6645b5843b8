#pragma once
// The engine log. Every line is kept so tests can read it, written to the log file when
// one is open, and echoed to stderr from a level up (errors only unless asked for more).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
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
    LogLevel echoLevel() const { return echoLevel_; }
    // Bounded so a long run cannot grow without end.
    void SetCapacity(size_t lines) { capacity_ = lines; }

    // Appends every later line to the file. Once it holds maxBytes it becomes FILE.1 (the
    // one before is dropped) and a new file starts, so the two never hold much more than
    // twice that. False and a reason when the file cannot be opened; the log goes on without it.
    bool OpenFile(const std::filesystem::path& path, uintmax_t maxBytes, std::string& why);
    const std::filesystem::path& filePath() const { return filePath_; }
    // Puts buffered lines on disk (warnings and errors go at once).
    void Flush();

    // Write to the running engine's log, or to stderr when none runs.
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    bool Reopen(std::string& why);
    void WriteToFile(LogLevel level, std::string_view text);

    std::vector<LogLine> lines_;
    size_t capacity_ = 100000;
    bool echo_ = true;
    LogLevel echoLevel_ = LogLevel::Error;
    std::unique_ptr<std::FILE, CloseFile> file_;
    std::filesystem::path filePath_;
    uintmax_t fileMax_ = 0;
    uintmax_t fileBytes_ = 0;
};

const char* ToString(LogLevel level);

}  // namespace platform
