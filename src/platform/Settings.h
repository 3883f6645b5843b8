#pragma once
// Persistent key-value settings (int, number, string) in one JSON file in the user data
// folder. Save writes a new temporary file of a unique name, flushes it to disk and renames
// it over the old one, so a crash mid-save leaves either the old or the new file, never half
// of one, and two instances on one folder never write into each other's file.
// A damaged file is moved aside, logged, and the game starts empty; a single bad value
// costs that value only. A file that exists but cannot be read is left where it is and
// saving is switched off for the run, so it is never overwritten.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace platform {

class Log;

class Settings {
public:
    // Files larger than this are not settings this game wrote.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    // Deeper than this is never ours: inside one value it costs that value, elsewhere the file.
    static constexpr int kMaxDepth = 8;

    // An empty folder keeps the values in memory only.
    Settings(std::filesystem::path folder, Log& log);

    int GetInt(const std::string& key, int fallback = 0) const;
    // A stored number outside float range reads as the fallback.
    float GetFloat(const std::string& key, float fallback = 0) const;
    double GetDouble(const std::string& key, double fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    // Infinity and NaN cannot be stored (the file could not hold them): the old value stays
    // and a line is logged.
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    // Whether the key holds an integer (and not a number or a string).
    bool HasIntValue(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file; false (and a log line) when it could not. Nothing is written when the
    // file already holds these values byte for byte (a value set to what it was changes nothing).
    bool Save();
    // Files written by this store since it was made; for tests.
    size_t writes() const { return writes_; }

    bool dirty() const { return dirty_; }
    size_t size() const { return values_.size(); }
    std::filesystem::path file() const;
    // Re-reads the file, dropping unsaved values.
    void Reload();
    // Why saving is off for this run (the file on disk could not be read and is kept); empty
    // when saving works.
    const std::string& saveBlocked() const { return saveBlocked_; }

    // The file's text for the current values, and the reverse: replaces the values with
    // those of a text. On a damaged text the values are left empty and the problem is
    // returned; values that cannot be kept are dropped with one log line each.
    std::string ToText() const;
    std::string LoadText(const std::string& text);

private:
    using Value = std::variant<int, double, std::string>;
    std::filesystem::path folder_;
    Log& log_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    std::string saveBlocked_;
    size_t dropped_ = 0;
    // The bytes of the file on disk, when it holds what this store last wrote or read.
    std::string onDiskText_;
    bool onDisk_ = false;
    size_t writes_ = 0;

    void Put(const std::string& key, Value value);
    void SetNumber(const std::string& key, double value);
    void RemoveStaleTempFiles();
    void MoveAside(const std::string& problem);
};

}  // namespace platform
