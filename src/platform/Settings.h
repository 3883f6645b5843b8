#pragma once
// Persistent key-value settings (int, float, string) in one JSON file in the user data
// folder. Save writes a temporary file, flushes it to disk and renames it over the old
// one, so a crash mid-save leaves either the old or the new file, never half of one.
// A file that cannot be read is moved aside, logged, and the game starts empty.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace platform {

class Log;

class Settings {
public:
    // An empty folder keeps the values in memory only.
    Settings(std::filesystem::path folder, Log& log);

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    // Whether the key holds an integer (and not a float or a string).
    bool HasIntValue(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file; false (and a log line) when it could not.
    bool Save();

    bool dirty() const { return dirty_; }
    size_t size() const { return values_.size(); }
    std::filesystem::path file() const;
    // Re-reads the file, dropping unsaved values.
    void Reload();

private:
    using Value = std::variant<int, float, std::string>;
    std::filesystem::path folder_;
    Log& log_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace platform
