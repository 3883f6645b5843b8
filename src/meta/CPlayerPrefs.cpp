/*
 * Turns typed values into text and back over the engine's settings. With encryption on, a write
 * goes through Encrypt and a read through ReadText and Decrypt, using a cipher derived from the
 * key name and two salts and then cached; doubles take a plain path of their own. Getters fall
 * back to the caller's default when a value is missing or unreadable, and a bad value is logged
 * once per key. The salts must be configured before the first encrypted read or write, since a
 * value written under other salts no longer decrypts.
 */
#include "meta/CPlayerPrefs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"
#include "platform/Settings.h"

namespace meta {

namespace {
constexpr int kIterations = 1000;
constexpr size_t kDerivationSaltBytes = 13;
constexpr const char* kConfigFile = "config/prefs.json";

// Shortest text that parses back to the same number.
template <class T>
std::string NumberText(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        return platform::ShortestText(v);
    } else {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc() ? std::string(buf, end) : std::string("0");
    }
}

// Accepts a text only when the whole of it is a number of the wanted type. For int, "12a" fails
// because parsing stops before the end, and "2147483648" fails as out of range, so neither yields
// a partial or wrapped value.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;  // accepted by other writers of these texts
    if constexpr (std::is_same_v<T, float>) {
        return platform::ReadFloat(std::string(begin, end));
    } else if constexpr (std::is_same_v<T, double>) {
        return platform::ReadDouble(std::string(begin, end));
    } else {
        T v{};
        auto [p, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || p != end || begin == end) return std::nullopt;
        return v;
    }
}

// Reads two digits per byte: "4d61" gives the two bytes 0x4d and 0x61. An odd length is refused,
// and so is a pair such as "4g", where parsing stops after one digit.
std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        if (ec != std::errc() || p != hex.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(v));
    }
    return out;
}
}  // namespace

// The shipped values; content/config/prefs.json repeats them and must keep them forever.
int32_t CPlayerPrefs::salt = 1618033;
// Starts switched on, so values read before the first scene controller wakes are decrypted too.
bool CPlayerPrefs::_useRijndael = true;
std::string CPlayerPrefs::derivationSalt_ = "MarbleChain!1";
std::map<std::string, platform::crypto::AesCbc> CPlayerPrefs::ciphers_;
std::set<std::string> CPlayerPrefs::reported_;

// GetInt applies these limits on reading; SetInt does not check them. A key that matches no rule
// gives nullopt and is returned as stored, so a new integer key that needs limits must be added
// here.
std::optional<CPlayerPrefs::IntRange> CPlayerPrefs::RangeOf(const std::string& key) {
    auto starts = [&](const char* prefix) { return key.rfind(prefix, 0) == 0; };
    auto ends = [&](const char* suffix) {
        size_t n = std::char_traits<char>::length(suffix);
        // The length test comes first because key.size() - n would wrap around for a key shorter
        // than the suffix.
        return key.size() >= n && key.compare(key.size() - n, n, suffix) == 0;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    if (key == "current_level" || key == "unlocked_level") return IntRange{1, kMaxLevelNumber};
    if (starts("num_star_level_")) return IntRange{0, 3};
    if (starts("best_score_level_")) return IntRange{0, kMax};
    // The ruby balance and its total are not clamped: a negative credit may take them below zero.
    if (key == "levelCanon") return IntRange{0, kMax};
    if (starts("booster_") && ends("_number")) return IntRange{0, kMax};
    if (starts("num_attempt_level_") || starts("numof_enter_scene_")) return IntRange{0, kMax};
    return std::nullopt;
}

// Enrolled so a reset puts these back to their start-up values.
const bool CPlayerPrefs::staticsKept_ = platform::ProcessState::Keep(CPlayerPrefs::salt, CPlayerPrefs::_useRijndael,
    CPlayerPrefs::derivationSalt_) && platform::ProcessState::Enrol([] { CPlayerPrefs::ciphers_.clear(); },
                                   platform::ProcessState::Emptied(CPlayerPrefs::ciphers_)) &&
    platform::ProcessState::Enrol([] { CPlayerPrefs::reported_.clear(); },
                                   platform::ProcessState::Emptied(CPlayerPrefs::reported_));

// Checks both fields before Configure runs, so a bad file leaves the current salts and ciphers
// untouched.
void CPlayerPrefs::LoadConfig(const platform::Content& content) {
    platform::ConfigDocument config(content, kConfigFile, {"salt", "derivationSalt"});
    const auto& doc = config.json();
    if (!doc.contains("salt") || !doc["salt"].is_number_integer()) config.Fail("salt", "must be an integer");
    // Read as 64 bits so that a number too large for the salt is rejected rather than silently cut
    // to 32 bits.
    int64_t s = doc["salt"].get<int64_t>();
    if (s < INT32_MIN || s > INT32_MAX) config.Fail("salt", "must fit in 32 bits");
    if (!doc.contains("derivationSalt") || !doc["derivationSalt"].is_string())
        config.Fail("derivationSalt", "must be a text of hexadecimal digits");
    auto bytes = FromHex(doc["derivationSalt"].get<std::string>());
    if (!bytes || bytes->size() != kDerivationSaltBytes)
        config.Fail("derivationSalt", "must be " + std::to_string(kDerivationSaltBytes) + " bytes written as " +
                                          std::to_string(2 * kDerivationSaltBytes) + " hexadecimal digits");
    Configure(static_cast<int32_t>(s), *bytes);
}

void CPlayerPrefs::Configure(int32_t saltValue, std::string derivation) {
    // The cache is keyed by password, which covers the salt but not the derivation salt. Without
    // this clear, a changed derivation salt would keep using ciphers made from the old one. The
    // comparison has to come before the assignments below.
    if (saltValue != salt || derivation != derivationSalt_) ciphers_.clear();
    salt = saltValue;
    derivationSalt_ = std::move(derivation);
}

platform::Settings& CPlayerPrefs::Store() { return platform::Engine::Get().settings(); }

bool CPlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void CPlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void CPlayerPrefs::DeleteAll() { Store().DeleteAll(); }
bool CPlayerPrefs::Save() { return Store().Save(); }

// Hashes the key followed by the salt in decimal: key "coins" with salt 5 hashes "coins5". Each
// key therefore gets its own password, and text stored under one key cannot simply be moved to
// another.
std::string CPlayerPrefs::Password(const std::string& key) {
    return platform::crypto::Md5Hex(key + std::to_string(salt));
}

// Derivation runs 1000 rounds, so its result is kept per password and later reads of the same key
// skip it. The returned reference survives further insertions into the map but not a clear, so use
// it at once and do not hold it across Configure or ClearCache.
const platform::crypto::AesCbc& CPlayerPrefs::CipherFor(const std::string& key) {
    std::string password = Password(key);
    auto it = ciphers_.find(password);
    if (it == ciphers_.end()) {
        // 48 bytes are derived in one go: the first 32 are the AES-256 key, the last 16 the
        // initial vector.
        std::string derived = platform::crypto::Pbkdf2HmacSha1(password, derivationSalt_, kIterations, 48);
        it = ciphers_.emplace(password, platform::crypto::AesCbc(derived.substr(0, 32), derived.substr(32, 16))).first;
    }
    return it->second;
}

// The stored form is UTF-8 to UTF-16LE, then AES-CBC, then Base64. Decrypt undoes these steps in
// reverse, so a change to one must be matched in the other or existing saves stop reading.
std::string CPlayerPrefs::Encrypt(const std::string& key, const std::string& value) {
    auto utf16 = platform::crypto::Utf8ToUtf16Le(value);
    if (!utf16) {
        // Our own texts are UTF-8; keep what can be kept rather than lose the write.
        std::string cleaned;
        for (unsigned char c : value) cleaned.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        platform::Log::Warning("prefs: the value for \"" + key + "\" is not valid UTF-8; stored with '?' in its place");
        utf16 = platform::crypto::Utf8ToUtf16Le(cleaned);
    }
    return platform::crypto::Base64Encode(CipherFor(key).Encrypt(*utf16));
}

// A failure at any step, whether bad Base64, a failed decryption or broken UTF-16, gives nullopt,
// which callers turn into their default.
std::optional<std::string> CPlayerPrefs::Decrypt(const std::string& key, const std::string& stored) {
    auto cipher = platform::crypto::Base64Decode(stored);
    if (!cipher) return std::nullopt;
    auto plain = CipherFor(key).Decrypt(*cipher);
    if (!plain) return std::nullopt;
    return platform::crypto::Utf16LeToUtf8(*plain);
}

// Unreadable and out-of-range values share one set, so a key already reported for one is not
// logged again for the other.
void CPlayerPrefs::ReportOnce(const std::string& key, const std::string& text) {
    // The map alone reads some keys dozens of times per visit.
    if (reported_.insert(key).second) platform::Log::Warning(text);
}

void CPlayerPrefs::ReportUnreadable(const std::string& key) {
    ReportOnce(key, "prefs: the stored value of \"" + key + "\" cannot be read; using the default");
}

// Does not check that the key exists; callers test HasKey first, so that a missing value is not
// reported as unreadable.
std::optional<std::string> CPlayerPrefs::ReadText(const std::string& key) {
    std::string stored = Store().GetString(key);
    if (!_useRijndael) return stored;
    auto text = Decrypt(key, stored);
    if (!text) ReportUnreadable(key);
    return text;
}

// The stored type depends on the switch: encrypted text when it is on, a native integer when it is
// off. ReadInt branches the same way, so the two must change together.
void CPlayerPrefs::SetInt(const std::string& key, int val) {
    if (_useRijndael)
        Store().SetString(key, Encrypt(key, std::to_string(val)));
    else
        Store().SetInt(key, val);
}

std::optional<int> CPlayerPrefs::ReadInt(const std::string& key) {
    if (!_useRijndael) {
        if (Store().HasIntValue(key)) return Store().GetInt(key);
        ReportUnreadable(key);
        return std::nullopt;
    }
    auto text = ReadText(key);
    if (!text) return std::nullopt;
    auto v = ParseNumber<int>(*text);
    if (!v) ReportUnreadable(key);
    return v;
}

// A missing or unreadable value gives the default, which is not clamped itself. A readable one is
// pulled to the nearest limit: 0 under "current_level" reads as 1, and 12000 as 9999. The save is
// not rewritten, so the stored number stays until the next SetInt.
int CPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    if (!Store().HasKey(key)) return defaultValue;
    auto v = ReadInt(key);
    if (!v) return defaultValue;
    if (auto range = RangeOf(key); range && (*v < range->min || *v > range->max)) {
        int clamped = *v < range->min ? range->min : range->max;
        ReportOnce(key, "prefs: the stored value " + std::to_string(*v) + " of \"" + key + "\" is outside " +
                            std::to_string(range->min) + ".." + std::to_string(range->max) + "; using " +
                            std::to_string(clamped));
        return clamped;
    }
    return *v;
}

// Only a stored 1 is true; any other readable number is false. RangeOf is not consulted here.
bool CPlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    if (!HasKey(key)) return defaultValue;
    // A stored value that cannot be read falls back to the caller's default, not to false.
    auto v = ReadInt(key);
    return v ? *v == 1 : defaultValue;
}

void CPlayerPrefs::SetString(const std::string& key, const std::string& val) {
    Store().SetString(key, _useRijndael ? Encrypt(key, val) : val);
}

std::string CPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    if (!Store().HasKey(key)) return defaultValue;
    auto text = ReadText(key);
    return text ? *text : defaultValue;
}

// Stored as text whether encryption is on or off, unlike SetInt, which uses a native integer when
// it is off.
void CPlayerPrefs::SetFloat(const std::string& key, float val) {
    // The reader refuses infinity and NaN, so they are never written.
    if (!std::isfinite(val)) {
        platform::Log::Warning("prefs: \"" + key + "\" cannot hold a value that is not a finite number; the old value stays");
        return;
    }
    SetString(key, NumberText(val));
}

float CPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    // The default travels as text too, so a missing or undecryptable value comes back as the
    // default's own digits and parses to the same number. The check below then catches text that
    // was read but is not a number.
    std::string text = GetString(key, NumberText(defaultValue));
    auto v = ParseNumber<float>(text);
    if (!v) {
        ReportUnreadable(key);
        return defaultValue;
    }
    return *v;
}

void CPlayerPrefs::SetLong(const std::string& key, int64_t val) { SetString(key, std::to_string(val)); }

// Follows the same path as GetFloat, and applies no RangeOf limits.
int64_t CPlayerPrefs::GetLong(const std::string& key, int64_t defaultValue) {
    std::string text = GetString(key, std::to_string(defaultValue));
    auto v = ParseNumber<int64_t>(text);
    if (!v) {
        ReportUnreadable(key);
        return defaultValue;
    }
    return *v;
}

// Writes plain text straight to the store whatever the encryption switch says, and GetDouble reads
// it the same way. Sending only one of them through SetString or GetString would make the stored
// doubles unreadable.
void CPlayerPrefs::SetDouble(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        platform::Log::Warning("prefs: \"" + key + "\" cannot hold a value that is not a finite number; the old value stays");
        return;
    }
    Store().SetString(key, NumberText(value));
}

double CPlayerPrefs::GetDouble(const std::string& key, double defaultValue) {
    std::string text = Store().GetString(key, NumberText(defaultValue));
    // An empty stored text counts as zero and not as the caller's default, and is not reported.
    if (text.empty()) return 0.0;
    auto v = ParseNumber<double>(text);
    if (!v) {
        ReportUnreadable(key);
        return defaultValue;
    }
    return *v;
}

}  // namespace meta
