#include "platform/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace platform {

namespace {
constexpr int kSettingsFormat = 1;
constexpr const char* kFileName = "settings.json";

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
}  // namespace

Settings::Settings(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) { Reload(); }

std::filesystem::path Settings::file() const { return folder_.empty() ? std::filesystem::path{} : folder_ / kFileName; }

void Settings::Reload() {
    values_.clear();
    dirty_ = false;
    if (folder_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file(), ec)) return;
    std::ifstream in(file(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string problem;
    try {
        auto j = nlohmann::json::parse(buf.str());
        if (!j.is_object() || !j.contains("values") || !j["values"].is_object())
            problem = "no \"values\" object";
        else if (j.value("format", 0) > kSettingsFormat)
            problem = "written by a newer version (format " + std::to_string(j.value("format", 0)) + ")";
        else
            for (const auto& [k, v] : j["values"].items()) {
                if (v.is_number_integer())
                    values_[k] = v.get<int>();
                else if (v.is_number())
                    values_[k] = v.get<float>();
                else if (v.is_string())
                    values_[k] = v.get<std::string>();
                else {
                    problem = "value of \"" + k + "\" is neither a number nor a text";
                    break;
                }
            }
    } catch (const nlohmann::json::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) return;
    values_.clear();
    // Keep the bad file for inspection instead of overwriting it on the next save.
    std::filesystem::path aside = file();
    aside += ".corrupt";
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file();
        aside += ".corrupt" + std::to_string(n);
    }
    std::filesystem::rename(file(), aside, ec);
    log_.Write(LogLevel::Error, "settings file " + file().string() + " is unreadable (" + problem + "); kept as " +
                                    aside.filename().string() + ", starting with empty settings");
}

int Settings::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Settings::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Settings::SetInt(const std::string& key, int value) { values_[key] = value; dirty_ = true; }
void Settings::SetFloat(const std::string& key, float value) { values_[key] = value; dirty_ = true; }
void Settings::SetString(const std::string& key, const std::string& value) { values_[key] = value; dirty_ = true; }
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
    nlohmann::json j;
    j["format"] = kSettingsFormat;
    j["values"] = nlohmann::json::object();
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    for (const auto& entry : values_) std::visit([&](const auto& x) { j["values"][entry.first] = x; }, entry.second);
    std::string text = j.dump(1);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::filesystem::path tmp = file();
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), file().c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log_.Write(LogLevel::Error, "could not save settings to " + file().string() + ": " + std::strerror(err));
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    dirty_ = false;
    return true;
}

}  // namespace platform
