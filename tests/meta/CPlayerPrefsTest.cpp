/*
 * Checks that typed values written through the static CPlayerPrefs calls come back intact, and
 * looks at the same keys in the engine's settings to see how they are really stored. Damaged,
 * missing and out-of-range values are planted there or written normally, then read back to pin
 * down the fallback, the clamping and the logging. The salts, the encryption switch, the cipher
 * cache and the record of reported keys are static and outlive a test, so the tests set or clear
 * whichever of them they depend on. A separate decryption helper keeps the stored format from
 * being checked only against the code that wrote it.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "meta/CPlayerPrefs.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

using meta::CPlayerPrefs;

namespace {

// Puts the static state into a known condition: fixed salts, encryption on and no key reported
// yet. The cipher cache is not cleared here, so a test that counts its entries has to do that
// itself.
class Prefs : public ::testing::Test {
protected:
    Prefs() : engine_(Config()) {
        engine_.log().SetEcho(false);
        CPlayerPrefs::Configure(1618033, "MarbleChain!1");
        CPlayerPrefs::useRijndael(true);
        CPlayerPrefs::ForgetReports();
    }
    // Some tests finish with encryption off, and the switch is static, so it is turned back on for
    // whatever runs next.
    ~Prefs() override { CPlayerPrefs::useRijndael(true); }
    static platform::EngineConfig Config() {
        platform::EngineConfig c;
        c.contentDir = MARBLECHAIN_CONTENT_DIR;
        return c;
    }
    platform::Settings& store() { return engine_.settings(); }
    platform::Engine engine_;
};

// Decrypts a stored text with OpenSSL directly, from the documented recipe.
std::string DecryptIndependently(const std::string& key, int32_t salt, const std::string& derivationSalt,
                                 const std::string& stored) {
    // The salt is appended as decimal text, so key "coins" with salt 7 gives "coins7". The key
    // name is part of the password, which is why equal values under different keys are stored
    // differently.
    std::string passwordInput = key + std::to_string(salt);
    unsigned char digest[16];
    unsigned int n = 0;
    EVP_Digest(passwordInput.data(), passwordInput.size(), digest, &n, EVP_md5(), nullptr);
    // Holds 32 hex digits and a terminator. Each snprintf call writes two digits and a null that
    // the next call overwrites.
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    // The first 32 bytes are the AES-256 key and the last 16 the CBC initialisation vector.
    unsigned char derived[48];
    PKCS5_PBKDF2_HMAC(hex, 32, reinterpret_cast<const unsigned char*>(derivationSalt.data()),
                      static_cast<int>(derivationSalt.size()), 1000, EVP_sha1(), 48, derived);

    std::vector<unsigned char> cipher(stored.size());
    int len = EVP_DecodeBlock(cipher.data(), reinterpret_cast<const unsigned char*>(stored.data()),
                              static_cast<int>(stored.size()));
    // EVP_DecodeBlock counts '=' padding as decoded zero bytes. A 24-character text ending in "=="
    // reports 18, and taking off 2 leaves the real 16-byte block. The min keeps the range valid
    // for a text shorter than two characters.
    len -= static_cast<int>(std::count(stored.end() - std::min<size_t>(2, stored.size()), stored.end(), '='));
    // Leaves one spare block, as OpenSSL's decrypt calls may need room beyond the input length.
    std::vector<unsigned char> plain(static_cast<size_t>(len) + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, derived, derived + 32);
    int a = 0, b = 0;
    EVP_DecryptUpdate(ctx, plain.data(), &a, cipher.data(), len);
    // The final call checks the padding, so a wrong key or damaged text normally shows up here.
    // The context is freed before the result is tested, so both paths release it.
    int ok = EVP_DecryptFinal_ex(ctx, plain.data() + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    if (ok != 1) return "<bad padding>";
    // The value is UTF-16LE; these tests use ASCII only.
    std::string out;
    // Keeps the low byte of each two-byte unit: 31 00 37 00 becomes "17".
    for (int i = 0; i + 1 < a + b; i += 2) out.push_back(static_cast<char>(plain[static_cast<size_t>(i)]));
    return out;
}

TEST_F(Prefs, EveryTypeRoundTripsWithEncryptionOnAndOff) {
    // Each pass writes every key again under its own setting before reading, so nothing is left
    // over from the other mode.
    for (bool encrypted : {true, false}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        CPlayerPrefs::useRijndael(encrypted);
        CPlayerPrefs::SetInt("signed_value", -42);
        CPlayerPrefs::SetBool("sound_enabled", true);
        // Mixes two-byte and three-byte UTF-8 characters. The literal is split because the b of
        // "by" would otherwise be taken as another hex digit of the escape.
        CPlayerPrefs::SetString("name", "R\xC3\xBA" "by \xE2\x82\xAC");
        CPlayerPrefs::SetFloat("f", 0.1f);
        // This is -(2^53 + 1), which a double cannot hold, so a long that passed through a double
        // on the way would come back changed.
        CPlayerPrefs::SetLong("l", -9007199254740993LL);
        CPlayerPrefs::SetDouble("d", 1.0 / 3.0);
        EXPECT_EQ(CPlayerPrefs::GetInt("signed_value"), -42);
        EXPECT_TRUE(CPlayerPrefs::GetBool("sound_enabled", false));
        EXPECT_EQ(CPlayerPrefs::GetString("name"), "R\xC3\xBA" "by \xE2\x82\xAC");
        EXPECT_EQ(CPlayerPrefs::GetFloat("f"), 0.1f);
        EXPECT_EQ(CPlayerPrefs::GetLong("l"), -9007199254740993LL);
        EXPECT_EQ(CPlayerPrefs::GetDouble("d"), 1.0 / 3.0);
        // How each lands in the engine store.
        EXPECT_EQ(store().HasIntValue("signed_value"), !encrypted);
        // A double is the same readable text in both modes, with enough digits to parse back to
        // exactly 1.0 / 3.0. A float is readable only with encryption off.
        EXPECT_EQ(store().GetString("d"), "0.3333333333333333");
        EXPECT_EQ(store().GetString("f") == "0.1", !encrypted);
    }
}

TEST_F(Prefs, StoredTextDecryptsIndependently) {
    CPlayerPrefs::SetInt("unlocked_level", 17);
    CPlayerPrefs::SetString("android_version", "1.0.0");
    std::string storedInt = store().GetString("unlocked_level");
    EXPECT_EQ(DecryptIndependently("unlocked_level", 1618033, "MarbleChain!1", storedInt), "17");
    EXPECT_EQ(DecryptIndependently("android_version", 1618033, "MarbleChain!1", store().GetString("android_version")),
              "1.0.0");
    // "17" in UTF-16LE is 4 bytes: one padded block, 24 Base64 characters.
    EXPECT_EQ(storedInt.size(), 24u);

    // The same number under two keys must not give the same text, or equal values could be spotted
    // in the store.
    CPlayerPrefs::SetInt("num_star_level_1", 3);
    CPlayerPrefs::SetInt("num_star_level_2", 3);
    EXPECT_NE(store().GetString("num_star_level_1"), store().GetString("num_star_level_2"));
    EXPECT_EQ(CPlayerPrefs::Password("coins").size(), 32u);
}

TEST_F(Prefs, DefaultsAndOddStoredValues) {
    EXPECT_EQ(CPlayerPrefs::GetInt("unlocked_level", 1), 1);
    // The default of 1 given just before was returned but not saved, so the key still counts as
    // missing and reads as 0.
    EXPECT_EQ(CPlayerPrefs::GetInt("unlocked_level"), 0);
    EXPECT_TRUE(CPlayerPrefs::GetBool("music_enabled", true));
    EXPECT_EQ(CPlayerPrefs::GetDouble("ask_rate_time"), 0.0);
    EXPECT_EQ(CPlayerPrefs::GetString("missing", "x"), "x");

    CPlayerPrefs::SetInt("flag", 2);
    EXPECT_FALSE(CPlayerPrefs::GetBool("flag", true));  // only a stored 1 is true

    // An empty double that is present reads as 0.0 and not as the caller's 5.0, unlike a key that
    // is absent.
    store().SetString("empty_double", "");
    EXPECT_EQ(CPlayerPrefs::GetDouble("empty_double", 5.0), 0.0);

    // A double is plain text, readable whichever way encryption is set.
    CPlayerPrefs::SetDouble("rewarded_video_time", 1766440000.25);
    CPlayerPrefs::useRijndael(false);
    EXPECT_EQ(CPlayerPrefs::GetDouble("rewarded_video_time"), 1766440000.25);
}

TEST_F(Prefs, UnreadableValueGivesDefaultLogsAndStays) {
    // The texts fail at different stages. "QUJD" is valid Base64 but gives three bytes, short of a
    // 16-byte block, while the last one has the length of a whole block and still holds no
    // readable value.
    const char* damaged[] = {"not base64!", "QUJD", "", "AAAAAAAAAAAAAAAAAAAAAA=="};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        engine_.log().Clear();
        // A key is reported once, so without this the later passes over "coins" would find the
        // freshly cleared log empty.
        CPlayerPrefs::ForgetReports();
        store().SetString("coins", text);
        EXPECT_EQ(CPlayerPrefs::GetInt("coins", 10), 10);
        EXPECT_TRUE(CPlayerPrefs::GetBool("coins", true));
        EXPECT_EQ(CPlayerPrefs::GetString("coins", "d"), "d");
        EXPECT_EQ(store().GetString("coins"), text);  // the read never rewrites it
        EXPECT_TRUE(engine_.log().Contains("\"coins\" cannot be read"));
    }
    // Decrypts fine but is not a number.
    CPlayerPrefs::SetString("current_level", "twelve");
    engine_.log().Clear();
    CPlayerPrefs::ForgetReports();
    EXPECT_EQ(CPlayerPrefs::GetInt("current_level", 1), 1);
    EXPECT_EQ(engine_.log().Count("\"current_level\" cannot be read"), 1u);
    // Another build's salt cannot read this one's values.
    CPlayerPrefs::SetInt("coins", 99);
    // The 99 was encrypted under the fixture's salt. Reading with salt 7 derives another key, so
    // the caller's 10 comes back. The next fixture sets the usual salt again.
    CPlayerPrefs::Configure(7, "MarbleChain!1");
    EXPECT_EQ(CPlayerPrefs::GetInt("coins", 10), 10);
}

// Values this store could have written but no player could reach are held to the key table.
TEST_F(Prefs, OutOfRangeIntegersAreClampedWithOneLogLine) {
    struct Case {
        const char* key;
        int stored;
        int defaultValue;
        int expected;
    };
    // A value outside its range moves to the nearest bound, not to the default: -2 stars gives 0
    // although the default is 1, and 7 gives 3. Keys such as "coins" and "radio_choice" keep their
    // negative values.
    const Case cases[] = {
        {"booster_0_number", -3, 2, 0},  {"booster_5_number", 40, 2, 40},   {"unlocked_level", 99999, 1, 9999},
        {"unlocked_level", -1, 1, 1},    {"unlocked_level", 25, 1, 25},     {"current_level", 0, 1, 1},
        {"num_star_level_4", 7, 1, 3},   {"num_star_level_4", -2, 1, 0},    {"coins", -5, 10, -5},
        {"num_attempt_level_2", -1, 0, 0}, {"radio_choice", -7, 0, -7},
    };
    for (bool encrypted : {true, false}) {
        CPlayerPrefs::useRijndael(encrypted);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored) + (encrypted ? " encrypted" : " plain"));
            // Some keys appear in several rows and both modes, so the report record is cleared per
            // case to let each one log again.
            CPlayerPrefs::ForgetReports();
            engine_.log().Clear();
            CPlayerPrefs::SetInt(c.key, c.stored);
            // Repeated reads must agree on the value and still add at most one log line.
            for (int i = 0; i < 25; ++i) ASSERT_EQ(CPlayerPrefs::GetInt(c.key, c.defaultValue), c.expected);
            bool clamped = c.expected != c.stored;
            EXPECT_EQ(engine_.log().Count(std::string("\"") + c.key + "\" is outside"), clamped ? 1u : 0u);
        }
    }
}

// The map reads "unlocked_level" for every button: a bad value is one line per run, not per read.
TEST_F(Prefs, UnreadableValueIsLoggedOncePerKey) {
    store().SetString("unlocked_level", "garbage");
    store().SetString("coins", "garbage");
    // The two keys are read in turn, so 50 reads must give two lines. Remembering only the last
    // reported key would log on every read.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(CPlayerPrefs::GetInt("unlocked_level", 1), 1);
        EXPECT_EQ(CPlayerPrefs::GetInt("coins", 10), 10);
    }
    EXPECT_EQ(engine_.log().Count("\"unlocked_level\" cannot be read"), 1u);
    EXPECT_EQ(engine_.log().Count("\"coins\" cannot be read"), 1u);
}

// Infinity and NaN would be written as texts the reader refuses; they are never written.
TEST_F(Prefs, NonFiniteNumbersAreRefusedAndOddTextsReadAsTheDefault) {
    // Good values go in first, so the reads below show that a refused write leaves the earlier
    // value alone.
    CPlayerPrefs::SetFloat("f", 1.5f);
    CPlayerPrefs::SetDouble("d", 2.5);
    CPlayerPrefs::SetFloat("f", INFINITY);
    CPlayerPrefs::SetFloat("f", NAN);
    CPlayerPrefs::SetDouble("d", -INFINITY);
    EXPECT_EQ(CPlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(CPlayerPrefs::GetDouble("d"), 2.5);
    EXPECT_TRUE(engine_.log().Contains("\"f\" cannot hold a value that is not a finite number"));
    // "1e400" is beyond the range of a double, and "1e39x" has a trailing letter, so a reader that
    // stopped at the first bad character would wrongly accept it.
    for (const char* text : {"inf", "nan", "-inf", "1e400", "1e39x"}) {
        SCOPED_TRACE(text);
        // The double goes straight into the store because it is kept as plain text. The float's
        // text goes through SetString so that it is encrypted and fails only when parsed as a
        // number.
        store().SetString("d", text);
        EXPECT_EQ(CPlayerPrefs::GetDouble("d", 4.0), 4.0);
        CPlayerPrefs::SetString("f", text);
        EXPECT_EQ(CPlayerPrefs::GetFloat("f", 3.0f), 3.0f);
    }
}

TEST_F(Prefs, CipherCacheDerivesOncePerKey) {
    // Entries from earlier tests would spoil the counts. Five writes and a read of one key must
    // then share a single entry, and a second key adds just one more.
    CPlayerPrefs::ClearCache();
    for (int i = 0; i < 5; ++i) CPlayerPrefs::SetInt("coins", i);
    CPlayerPrefs::GetInt("coins");
    EXPECT_EQ(CPlayerPrefs::cacheSize(), 1u);
    CPlayerPrefs::SetInt("unlocked_level", 1);
    EXPECT_EQ(CPlayerPrefs::cacheSize(), 2u);
}

TEST(PrefsConfig, ShippedFileAndErrors) {
    testsupport::TempDir dir;
    platform::EngineConfig cfg;
    cfg.contentDir = MARBLECHAIN_CONTENT_DIR;
    // The override directory starts empty, so the first load finds the shipped file; once a case
    // writes its own config/prefs.json there, that one is read instead.
    cfg.overrideContentDir = dir.path();
    cfg.echoLog = false;
    platform::Engine engine(cfg);
    // Sets values that differ from the shipped ones, so the checks below pass only if LoadConfig
    // really replaced them.
    CPlayerPrefs::Configure(0, "x");
    CPlayerPrefs::LoadConfig(engine.content());
    EXPECT_EQ(CPlayerPrefs::salt, 1618033);
    EXPECT_EQ(CPlayerPrefs::derivationSalt(), "MarbleChain!1");

    // Each text breaks one rule. 4294967296 is 2^32, one more than 32 bits can hold, and the 26
    // hex digits used elsewhere make the required 13 bytes; a non-hex digit gets the same message
    // as a wrong length.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"format":1,"salt":"12","derivationSalt":"4d6172626c65436861696e2131"})", "salt: must be an integer"},
        {R"({"format":1,"salt":12,"derivationSalt":"4d61"})", "derivationSalt: must be 13 bytes"},
        {R"({"format":1,"salt":12,"derivationSalt":"zz6172626c65436861696e2131"})", "derivationSalt: must be 13 bytes"},
        {R"({"format":1,"salt":4294967296,"derivationSalt":"4d6172626c65436861696e2131"})", "salt: must fit in 32 bits"},
        {R"({"format":1,"salt":1,"derivationSalt":"4d6172626c65436861696e2131","pepper":2})", "pepper: unknown key"},
        {R"({"salt":1,"derivationSalt":"4d6172626c65436861696e2131"})", "format: must be 1"},
    };
    for (auto [text, expected] : cases) {
        dir.Write("config/prefs.json", text);
        try {
            CPlayerPrefs::LoadConfig(engine.content());
            // Reached only when LoadConfig returns normally, which means a bad file was accepted.
            ADD_FAILURE() << "accepted " << text;
        } catch (const platform::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("config/prefs.json:1: ") + expected), std::string::npos)
                << e.what();
        }
    }
    // This test has no fixture to reset the static salts, so it puts the usual ones back itself.
    CPlayerPrefs::Configure(1618033, "MarbleChain!1");
}

}  // namespace
