/*
 * Writes log lines to stderr and keeps them in memory for searching. The static calls go through
 * To, which picks the running engine's log or, without an engine, plain stderr, where the echo
 * settings do not apply.
 */
#include "platform/Log.h"

#include <cstdio>

#include "platform/Engine.h"

namespace platform {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (echo_ && level >= echoLevel_) {
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
    // Checked after the echo, so a capacity of 0 stops the storing but not the printing.
    if (capacity_ == 0) return;
    // Drops the older half in one go, so the costly shift is rare: at 100000 lines the first 50000
    // go, and the next drop is 50000 writes away.
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(capacity_ / 2));
    lines_.push_back({level, std::string(text)});
}

size_t Log::Count(std::string_view needle) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

namespace {
void To(LogLevel level, std::string_view text) {
    if (Engine* e = Engine::TryGet())
        e->log().Write(level, text);
    else
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
}
}  // namespace

void Log::Debug(std::string_view text) { To(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { To(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { To(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { To(LogLevel::Error, text); }

}  // namespace platform
