// The encrypted value decoder on any stored text: every getter must come back with a
// value (never crash), and integer keys with a range must stay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "meta/CPlayerPrefs.h"
#include "platform/Engine.h"
#include "platform/Settings.h"

using meta::CPlayerPrefs;

namespace {
// A fixed set of keys: each new key costs a key derivation, and the cipher cache keeps it.
const char* const kKeys[] = {"coins", "unlocked_level", "current_level", "num_star_level_3", "booster_2_number",
                             "music_enabled", "android_version", "ask_rate_time", "numof_enter_scene_Map", "other"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Engine engine({.echoLog = false});
    if (size == 0) return 0;
    const std::string key = kKeys[data[0] % (sizeof kKeys / sizeof kKeys[0])];
    const bool encrypted = (data[0] & 0x80) == 0;
    const std::string stored(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine.log().Clear();
    CPlayerPrefs::ForgetReports();
    CPlayerPrefs::useRijndael(encrypted);
    engine.settings().SetString(key, stored);

    (void)CPlayerPrefs::Decrypt(key, stored);
    int i = CPlayerPrefs::GetInt(key, 1);
    if (auto range = CPlayerPrefs::RangeOf(key); range && i != 1 && (i < range->min || i > range->max)) std::abort();
    (void)CPlayerPrefs::GetBool(key, true);
    (void)CPlayerPrefs::GetString(key, "d");
    (void)CPlayerPrefs::GetFloat(key, 0.5f);
    (void)CPlayerPrefs::GetLong(key, 7);
    (void)CPlayerPrefs::GetDouble(key, 0.25);
    // Reading never rewrites the stored text.
    if (engine.settings().GetString(key) != stored) std::abort();
    CPlayerPrefs::useRijndael(true);
    return 0;
}
