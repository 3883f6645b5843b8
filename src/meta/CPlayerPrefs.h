#pragma once
// The save store: every persistent value of the game goes through here, encrypted per key
// on top of the engine's settings. See docs/save-format.md for the stored form.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/Crypto.h"

namespace platform {
class Content;
class Settings;
}  // namespace platform

namespace meta {

struct PrefKeys {
    static constexpr const char* CURRENCY = "coins";
    static constexpr const char* CURRENT_LEVEL = "current_level";
};

class CPlayerPrefs {
public:
    // Mixed into every value password. Changing it (or the derivation salt) makes every
    // existing save unreadable, so both come from content/config/prefs.json.
    static int32_t salt;

    // Reads the two salts from content/config/prefs.json; throws ContentError naming the
    // field when the file is wrong.
    static void LoadConfig(const platform::Content& content);
    static void Configure(int32_t saltValue, std::string derivationSalt);
    static const std::string& derivationSalt() { return derivationSalt_; }

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();

    static void SetInt(const std::string& key, int val);
    static int GetInt(const std::string& key, int defaultValue);
    static int GetInt(const std::string& key) { return GetInt(key, 0); }
    static void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetString(const std::string& key, const std::string& val);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static std::string GetString(const std::string& key) { return GetString(key, ""); }
    static void SetFloat(const std::string& key, float val);
    static float GetFloat(const std::string& key, float defaultValue);
    static float GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }
    static void SetLong(const std::string& key, int64_t val);
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    static int64_t GetLong(const std::string& key) { return GetLong(key, 0); }
    static void SetDouble(const std::string& key, double value);
    static double GetDouble(const std::string& key, double defaultValue);
    static double GetDouble(const std::string& key) { return GetDouble(key, 0.0); }

    static void useRijndael(bool use) { _useRijndael = use; }
    static bool usingRijndael() { return _useRijndael; }

    // The value password of a key: MD5 of the key and the salt, lowercase hex.
    static std::string Password(const std::string& key);
    static std::string Encrypt(const std::string& key, const std::string& value);
    // nullopt when the stored text is not one this store wrote for that key.
    static std::optional<std::string> Decrypt(const std::string& key, const std::string& stored);
    // Forgets derived ciphers; for tests that change the salts.
    static void ClearCache() { ciphers_.clear(); }
    static size_t cacheSize() { return ciphers_.size(); }

    // The values an integer key may hold, from the key table; a stored value outside them
    // is clamped when read. nullopt for keys without a range.
    struct IntRange {
        int min;
        int max;
    };
    static std::optional<IntRange> RangeOf(const std::string& key);
    // Highest level number a save may name.
    static constexpr int kMaxLevelNumber = 9999;
    // A bad stored value is logged once per key per run; tests start a new "run" here.
    static void ForgetReports() { reported_.clear(); }

private:
    static platform::Settings& Store();
    static const platform::crypto::AesCbc& CipherFor(const std::string& key);
    // The stored text, decrypted when encryption is on; nullopt (and one log line) when it
    // cannot be read. The stored value is left as it is.
    static std::optional<std::string> ReadText(const std::string& key);
    static std::optional<int> ReadInt(const std::string& key);
    static void ReportUnreadable(const std::string& key);
    static void ReportOnce(const std::string& key, const std::string& text);

    static bool _useRijndael;
    static std::string derivationSalt_;
    static std::map<std::string, platform::crypto::AesCbc> ciphers_;
    static std::set<std::string> reported_;
    // A member, so its reset may reach the private values above.
    static const bool staticsKept_;
};

}  // namespace meta
