#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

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

namespace {
// Below this the rotation would churn; a typo in a caller should not make one file a line.
constexpr uintmax_t kMinFileBytes = 4096;

void Echo(LogLevel level, std::string_view text) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (echo_ && level >= echoLevel_) Echo(level, text);
    if (file_) WriteToFile(level, text);
    if (capacity_ == 0) return;
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(capacity_ / 2));
    lines_.push_back({level, std::string(text)});
}

bool Log::OpenFile(const std::filesystem::path& path, uintmax_t maxBytes, std::string& why) {
    file_.reset();
    filePath_ = path;
    fileMax_ = std::max(maxBytes, kMinFileBytes);
    if (!Reopen(why)) {
        filePath_.clear();
        return false;
    }
    // A line that tells one run from the next in the same file.
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    if (std::tm tm{}; gmtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S UTC", &tm);
    WriteToFile(LogLevel::Info, std::string("run started ") + stamp);
    return true;
}

bool Log::Reopen(std::string& why) {
    file_.reset();
    std::error_code ec;
    // Only a regular file is appended to (or none yet): a link, a folder or a device there
    // is left alone, and a FIFO never holds the game up.
    auto status = std::filesystem::symlink_status(filePath_, ec);
    bool exists = std::filesystem::exists(status);
    if (exists && !std::filesystem::is_regular_file(status)) {
        why = filePath_.string() + " is not a regular file";
        return false;
    }
    uintmax_t size = exists ? std::filesystem::file_size(filePath_, ec) : 0;
    if (ec) size = 0;
    if (size >= fileMax_) {
        std::filesystem::path old = filePath_;
        old += ".1";
        std::filesystem::rename(filePath_, old, ec);
        if (ec) std::filesystem::remove(filePath_, ec);
        size = 0;
    }
    std::filesystem::create_directories(filePath_.parent_path(), ec);
    int fd = ::open(filePath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        why = filePath_.string() + " is not a regular file";
        return false;
    }
    if (fd >= 0) file_.reset(::fdopen(fd, "ab"));
    if (!file_) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        why = "cannot write " + filePath_.string() + ": " + std::strerror(err);
        return false;
    }
    fileBytes_ = size;
    return true;
}

void Log::WriteToFile(LogLevel level, std::string_view text) {
    int n = std::fprintf(file_.get(), "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    if (n > 0) fileBytes_ += static_cast<uintmax_t>(n);
    // A warning or an error may come just before the process ends badly: on disk at once.
    if (level >= LogLevel::Warning) std::fflush(file_.get());
    if (fileBytes_ >= fileMax_) {
        std::string why;
        if (!Reopen(why)) Echo(LogLevel::Warning, "log: " + why + "; the log file ends here");
    }
}

void Log::Flush() {
    if (file_) std::fflush(file_.get());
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
    else if (level >= LogLevel::Error)
        Echo(level, text);
}
}  // namespace

void Log::Debug(std::string_view text) { To(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { To(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { To(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { To(LogLevel::Error, text); }

}  // namespace platform
