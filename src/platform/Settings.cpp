#include "platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/NumberText.h"

namespace platform {

namespace {
constexpr int kSettingsFormat = 1;
constexpr const char* kFileName = "settings.json";
// Temporary files are "settings.json.tmp." and six random characters.
constexpr const char* kTempInfix = ".tmp.";
// A temporary file this old was left by a save that was killed; a live save takes milliseconds.
constexpr auto kStaleTempAge = std::chrono::minutes(10);

// write may take fewer bytes than asked: if 60 of 100 go out, the next round sends the 40 from
// offset 60. A signal interruption is retried; another error returns false and may leave part of
// the data in the file.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reload treats these differently: Missing is a normal first start, TooLarge moves the file aside,
// and CannotOpen, NotRegular and ReadFailed block saving.
enum class ReadStatus { Missing, Read, CannotOpen, NotRegular, TooLarge, ReadFailed };

// Reads a regular file of at most `limit` bytes. Opening does not block, so a FIFO or a
// device under the name cannot hang the start.
ReadStatus ReadRegularFile(const std::filesystem::path& path, size_t limit, std::string& text, int& err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Taken at once, before another call can change errno. NotRegular and TooLarge do not set
        // err, so it has no meaning for them.
        err = errno;
        // A data folder that is not a folder holds no file either; saving reports it.
        return err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::CannotOpen;
    }
    struct stat st {};
    ReadStatus status = ReadStatus::Read;
    if (::fstat(fd, &st) != 0) {
        err = errno;
        status = ReadStatus::ReadFailed;
    } else if (!S_ISREG(st.st_mode)) {
        status = ReadStatus::NotRegular;
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        // Rejected by its reported size before a byte is read; the loop below checks again as the
        // text grows.
        status = ReadStatus::TooLarge;
    } else {
        text.clear();
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                status = ReadStatus::ReadFailed;
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<size_t>(n));
            // The file grew while being read.
            if (text.size() > limit) {
                status = ReadStatus::TooLarge;
                break;
            }
        }
    }
    ::close(fd);
    return status;
}

// Thrown from the parser callback to stop the parse. It is no JSON exception, so LoadText catches
// it separately and can give its own message.
struct TooDeep {};

// A hand-edited number beyond a double's range (1e400) makes the JSON reader refuse the
// whole file; it becomes null here, so it costs that one value only. Positions stay as
// they were (an overflowing number is at least five characters, "null" four).
std::string NullOverflowingNumbers(const std::string& text) {
    std::string out = text;
    bool inString = false;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        size_t end = i;
        while (end < out.size() && std::strchr("0123456789+-.eE", out[end]) != nullptr) ++end;
        const std::string token = out.substr(i, end - i);
        if (BeyondDouble(token) && token.size() >= 4) out.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
        i = end - 1;
    }
    return out;
}
}  // namespace

Settings::Settings(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) { Reload(); }

// Gives an empty path when there is no folder, rather than a bare file name in the working
// directory.
std::filesystem::path Settings::file() const { return folder_.empty() ? std::filesystem::path{} : folder_ / kFileName; }

std::string Settings::LoadText(const std::string& text) {
    values_.clear();
    nlohmann::json j;
    // Nesting deeper than the limit inside one value costs that value; anywhere else the
    // file is not ours. Deep parts are dropped as they are read, never built.
    std::string topKey, valueKey;
    std::set<std::string> tooDeep;
    try {
        using Event = nlohmann::json::parse_event_t;
        j = nlohmann::json::parse(NullOverflowingNumbers(text), [&](int depth, Event event, nlohmann::json& parsed) {
            if (event == Event::key) {
                if (depth == 1) topKey = parsed.get<std::string>();
                if (depth == 2) valueKey = parsed.get<std::string>();
            }
            if (depth <= kMaxDepth) return true;
            if (topKey != "values") throw TooDeep{};
            tooDeep.insert(valueKey);
            return false;
        });
    } catch (const TooDeep&) {
        return "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
    if (!j.is_object() || !j.contains("values") || !j["values"].is_object()) return "no \"values\" object";
    if (j.contains("format")) {
        const auto& format = j["format"];
        if (!format.is_number_integer()) return "\"format\" is not a whole number";
        if (format.is_number_unsigned() ? format.get<uint64_t>() > static_cast<uint64_t>(kSettingsFormat)
                                         : format.get<int64_t>() > kSettingsFormat)
            return "written by a newer version (format " + format.dump() + ")";
    }
    for (const auto& [k, v] : j["values"].items()) {
        if (tooDeep.count(k) > 0) {
            ++dropped_;
            log_.Write(LogLevel::Error, "settings file " + file().string() + ": the value of \"" + k +
                                            "\" is nested deeper than " + std::to_string(kMaxDepth) +
                                            " levels; that value is dropped");
        } else if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT_MAX))
                values_[k] = static_cast<int>(u);
            else
                values_[k] = static_cast<double>(u);
        } else if (v.is_number_integer()) {
            auto i = v.get<int64_t>();
            if (i >= INT_MIN && i <= INT_MAX)
                values_[k] = static_cast<int>(i);
            else
                values_[k] = static_cast<double>(i);
        } else if (v.is_number()) {
            values_[k] = v.get<double>();
        } else if (v.is_string()) {
            values_[k] = v.get<std::string>();
        } else {
            ++dropped_;
            log_.Write(LogLevel::Error, "settings file " + file().string() + ": the value of \"" + k +
                                            "\" is neither a number nor a text; that value is dropped");
        }
    }
    return "";
}

std::string Settings::ToText() const {
    nlohmann::json j;
    j["format"] = kSettingsFormat;
    // Set explicitly so that an empty store still writes the object LoadText insists on.
    j["values"] = nlohmann::json::object();
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& entry : values_) std::visit([&](const auto& x) { j["values"][entry.first] = x; }, entry.second);
    // Texts that are not UTF-8 are written with U+FFFD in place of the bad bytes; the reader
    // would refuse the whole file otherwise.
    return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Settings::Reload() {
    values_.clear();
    dirty_ = false;
    saveBlocked_.clear();
    dropped_ = 0;
    onDisk_ = false;
    onDiskText_.clear();
    if (folder_.empty()) return;
    RemoveStaleTempFiles();
    std::string text;
    int err = 0;
    const std::string name = file().string();
    auto block = [&](const std::string& why) {
        saveBlocked_ = why;
        log_.Write(LogLevel::Error, "settings file " + name + " " + why +
                                        "; it is left as it is, the game starts with empty settings and saves nothing this run");
    };
    switch (ReadRegularFile(file(), kMaxFileBytes, text, err)) {
        case ReadStatus::Missing: return;
        case ReadStatus::CannotOpen: return block(std::string("cannot be opened (") + std::strerror(err) + ")");
        case ReadStatus::NotRegular: return block("is not a regular file");
        case ReadStatus::ReadFailed: return block(std::string("cannot be read (") + std::strerror(err) + ")");
        case ReadStatus::TooLarge:
            return MoveAside("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        case ReadStatus::Read: break;
    }
    if (std::string problem = LoadText(text); !problem.empty()) return MoveAside(problem);
    // A file this store wrote needs no save until a value changes.
    onDiskText_ = ToText();
    onDisk_ = onDiskText_ == text;
    if (dropped_ > 0) {
        // The rest was read; keep the original beside it, since the next save drops the bad values.
        std::error_code ec;
        std::filesystem::path copy = file();
        copy += ".corrupt";
        for (int n = 1; std::filesystem::exists(copy, ec); ++n) {
            copy = file();
            copy += ".corrupt" + std::to_string(n);
        }
        if (std::filesystem::copy_file(file(), copy, ec))
            log_.Write(LogLevel::Info, "settings file " + name + ": the original is kept as " + copy.filename().string());
    }
}

void Settings::MoveAside(const std::string& problem) {
    values_.clear();
    const std::string name = file().string();
    // Keep the bad file for inspection instead of overwriting it on the next save.
    std::error_code ec;
    std::filesystem::path aside = file();
    aside += ".corrupt";
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file();
        aside += ".corrupt" + std::to_string(n);
    }
    // Once renamed, the old name is free and the next Save writes a new file there.
    if (::rename(file().c_str(), aside.c_str()) != 0) {
        int err = errno;
        // With the bad file still under its own name, a save would overwrite it, so saving is
        // blocked.
        saveBlocked_ = "is unreadable and could not be moved aside";
        log_.Write(LogLevel::Error, "settings file " + name + " is unreadable (" + problem + ") and could not be moved to " +
                                        aside.filename().string() + " (" + std::strerror(err) +
                                        "); it is left as it is, the game starts with empty settings and saves nothing this run");
        return;
    }
    log_.Write(LogLevel::Error, "settings file " + name + " is unreadable (" + problem + "); kept as " +
                                    aside.filename().string() + ", starting with empty settings");
}

// The getters do not convert between types: a key holding a double or a text gives the fallback
// here, just as a missing key does.
int Settings::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* d = std::get_if<double>(&it->second)) {
        // Converting a double outside the float range is undefined, so 1e39, above the float limit
        // of about 3.4e38, gives the fallback.
        if (std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) return fallback;
        return static_cast<float>(*d);
    }
    return fallback;
}

double Settings::GetDouble(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Settings::SetNumber(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        log_.Write(LogLevel::Error, "settings: \"" + key + "\" cannot hold " + (std::isnan(value) ? "NaN" : "infinity") +
                                        "; the old value stays");
        return;
    }
    Put(key, value);
}

void Settings::Put(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.index() == value.index()) {
        // -0.0 equals 0.0 yet is written otherwise.
        const auto* was = std::get_if<double>(&it->second);
        const auto* now = std::get_if<double>(&value);
        if (it->second == value && (!was || std::signbit(*was) == std::signbit(*now))) return;
    }
    values_[key] = std::move(value);
    dirty_ = true;
}

void Settings::SetInt(const std::string& key, int value) { Put(key, value); }
void Settings::SetFloat(const std::string& key, float value) { SetNumber(key, value); }
void Settings::SetDouble(const std::string& key, double value) { SetNumber(key, value); }
void Settings::SetString(const std::string& key, const std::string& value) { Put(key, value); }
bool Settings::HasKey(const std::string& key) const { return values_.count(key) > 0; }
bool Settings::HasIntValue(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second);
}
void Settings::DeleteKey(const std::string& key) { dirty_ |= values_.erase(key) > 0; }
void Settings::DeleteAll() {
    dirty_ |= !values_.empty();
    values_.clear();
}

bool Settings::Save() {
    if (folder_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!saveBlocked_.empty()) {
        log_.Write(LogLevel::Error, "settings not saved: " + file().string() + " " + saveBlocked_);
        return false;
    }
    // The same bytes again would cost two flushes to disk for nothing.
    if (!dirty_ && onDisk_) return true;
    std::string text = ToText();
    if (onDisk_ && text == onDiskText_) {
        dirty_ = false;
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // A name of its own, created new: whatever lies at another name (a FIFO, a link, a
    // folder, another instance's file being written) is never opened.
    std::string tmp = (folder_ / (std::string(kFileName) + kTempInfix + "XXXXXX")).string();
    int fd = ::mkstemp(tmp.data());
    int err = errno;
    bool ok = fd >= 0;
    if (ok) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ok = WriteAll(fd, text) && ::fsync(fd) == 0;
        err = errno;
        ok = (::close(fd) == 0) && ok;
        if (ok && ::rename(tmp.c_str(), file().c_str()) != 0) {
            ok = false;
            err = errno;
        }
        if (!ok) ::unlink(tmp.c_str());
    }
    if (!ok) {
        log_.Write(LogLevel::Error, "could not save settings to " + file().string() + ": " + std::strerror(err));
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#ifdef __EMSCRIPTEN__
    // The page keeps files in memory; this copies the data folder to IndexedDB.
    EM_ASM({ if (Module.syncSaves) Module.syncSaves(); });
#endif
    onDiskText_ = std::move(text);
    onDisk_ = true;
    ++writes_;
    dirty_ = false;
    return true;
}

void Settings::RemoveStaleTempFiles() {
    const std::string prefix = std::string(kFileName) + kTempInfix;
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        // Only plain files of a save killed mid-write; a newer one may be another instance's.
        std::error_code e;
        if (!it->is_regular_file(e) || it->is_symlink(e)) continue;
        auto written = it->last_write_time(e);
        if (!e && now - written > kStaleTempAge) std::filesystem::remove(it->path(), e);
    }
}

}  // namespace platform
