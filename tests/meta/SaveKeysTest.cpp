// A player's save is read back by key: a key renamed in code silently drops what every player
// had under the old name (their stars, their rubies). So every key the game writes is held to
// the key table of docs/save-format.md, with the form the table gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "level/Guide.h"
#include "level/RewardedButton.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "meta/CurrencyController.h"
#include "meta/FirstSceneController.h"
#include "meta/GetCanonData.h"
#include "meta/JobWorker.h"
#include "meta/LevelController.h"
#include "meta/Music.h"
#include "meta/Sound.h"
#include "meta/Utils.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/NumberText.h"
#include "platform/Settings.h"
#include "services/ConfigController.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using meta::CPlayerPrefs;

namespace {

// One row of the documented key table: a key (placeholders in capitals: N, NAME, ACTION,
// VERSION), its type and whether it is encrypted.
struct DocKey {
    // The name as it stands between backquotes, with its placeholders unfilled. It is also the
    // lookup key into the test's table of writers.
    std::string pattern;
    // Just the first word of the type column. "int" and "double" choose their own checks below;
    // another word means a comparison of the plain text.
    std::string type;
    // Tested before the type, so an encrypted integer is compared through Decrypt and not as an
    // integer.
    bool encrypted;
};

// Scans the document line by line with two patterns, one for a table row and one for the
// backquoted names in its first column. A file that can't be opened or has no Keys heading gives
// an empty list, which the caller must treat as a failure.
std::vector<DocKey> DocumentedKeys() {
    std::ifstream in(MARBLECHAIN_CONTENT_DIR "/../docs/save-format.md");
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string doc = buf.str();
    std::vector<DocKey> out;
    // The leading newline ties the match to the start of a line. Parsing then runs to the end of
    // the document, so a later table with backquoted names in its first column would be read as
    // keys too.
    const size_t at = doc.find("\n## Keys");
    if (at == std::string::npos) return out;
    std::istringstream lines(doc.substr(at));
    // Captures the first column and the first word of the second. The dashed line under the header
    // doesn't match, since its second column has no word character.
    const std::regex row(R"(^\| ([^|]+) \| (\w+)[^|]*\|)");
    const std::regex key("`([^`]+)`");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row) || m[1] == "key") continue;
        const std::string keys = m[1];
        // The word is looked for in the whole row, so a mention in any column marks the row as
        // encrypted.
        const bool encrypted = line.find("encrypted") != std::string::npos;
        // "`ACTION_time` (`rewarded_video_time`)": the parenthesis is an example, not a key.
        const std::string named = keys.substr(0, keys.find(" ("));
        // One cell may name several keys, and they then share the row's type and encryption. The
        // iterators point into the named string, which has to outlive this loop.
        for (auto it = std::sregex_iterator(named.begin(), named.end(), key); it != std::sregex_iterator(); ++it)
            out.push_back({(*it)[1], m[2], encrypted});
    }
    return out;
}

// The folder is declared before the engine because the engine's data path comes from it;
// destruction runs in reverse, so the engine is gone before its folder.
struct SaveKeys : ::testing::Test {
    testsupport::TempDir dir;
    platform::Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir.path() / "data", .echoLog = false}};
    SaveKeys() {
        auto b = std::make_unique<platform::HeadlessBackend>();
        // A quarter is exact in binary, so the shortest decimal text of this time is
        // 1800000000.25, the text that the double rows are compared with.
        b->fixedWallClock = 1'800'000'000.25;
        engine.SetBackend(std::move(b));
        CPlayerPrefs::LoadConfig(engine.content());
        CPlayerPrefs::useRijndael(true);
    }
    // The events and the encryption switch are static and outlive the fixture. Clearing them here,
    // before the engine member is destroyed, keeps listeners from this test out of the next one.
    ~SaveKeys() override {
        meta::CurrencyController::onBalanceChanged.Clear();
        meta::CurrencyController::onBallanceIncreased.Clear();
        Velmora::Utils::onBoosterNumberChanged.Clear();
        CPlayerPrefs::useRijndael(true);
    }
    platform::Settings& store() { return engine.settings(); }
};

// Holds the table and the code together from three sides: a documented key needs a writer, a
// writer needs a documented key, and the finished save may hold no key beyond those.
TEST_F(SaveKeys, EveryKeyIsStoredUnderItsDocumentedNameAndForm) {
    const std::vector<DocKey> documented = DocumentedKeys();
    // Without this floor an empty table would skip the main loop, and the failure would not point
    // at the document.
    ASSERT_GE(documented.size(), 20u) << "the key table of docs/save-format.md was not found";

    // What the game writes, through its own writers, with the stored value's text; the
    // placeholders of the documented key are filled with the same arguments.
    struct Write {
        std::map<std::string, std::string> fill;
        // Empty for ios_version and wp_version: an earlier writer must already have stored them,
        // so the order of the rows in the document matters.
        std::function<void()> run;
        std::string value;  // the decimal or plain text stored
    };
    auto& object = engine.CreateObject("Services");
    // Writers run in the order of the document, not of this map, and a value is checked right
    // after its own writer. RecordWin repeats the level and stars given to SetNumStar, so the two
    // agree on level 7. The time rows leave the value empty because the fixed clock supplies it.
    std::map<std::string, Write> writes = {
        {"current_level", {{}, [] { meta::LevelController::SetCurrentLevel(7); }, "7"}},
        {"unlocked_level", {{}, [] { meta::LevelController::SetUnlockLevel(8); }, "8"}},
        {"num_star_level_N", {{{"N", "7"}}, [] { meta::LevelController::SetNumStar(7, 2); }, "2"}},
        {"best_score_level_N", {{{"N", "7"}}, [] { meta::LevelController::RecordWin(7, 2, 4100); }, "4100"}},
        {"coins", {{}, [] { meta::CurrencyController::SetBalance(25); }, "25"}},
        {"booster_N_number", {{{"N", "4"}}, [] { Velmora::Utils::SetBoosterNumber(4, 9); }, "9"}},
        {"num_attempt_level_N", {{{"N", "7"}}, [] { Velmora::Utils::IncreaseNumAttempts(7); }, "1"}},
        {"show_tip_level_N", {{{"N", "7"}}, [] { Velmora::Utils::ShowTip(7); }, "1"}},
        {"is_guide_NAME_done",
         {{{"NAME", "bossxanh"}}, [] { level::Guide::SetDone(level::Guide::Type::bossxanh, true); }, "1"}},
        {"ask_rate_time", {{}, [] { Velmora::Utils::SetAskRateTime(); }, ""}},
        {"rate_game", {{}, [] { CPlayerPrefs::SetBool("rate_game", true); }, "1"}},
        {"ACTION_time", {{{"ACTION", "rewarded_video"}}, [] { meta::CUtils::SetActionTime("rewarded_video"); }, ""}},
        {"numof_enter_scene_NAME", {{{"NAME", "Map"}}, [] { meta::CUtils::IncreaseNumofEnterScene("Map"); }, "1"}},
        {"leaderboard_score", {{}, [this] { engine.Step(support::kDt); meta::CurrencyController::CreditBalance(3); }, "3"}},
        {"music_enabled", {{}, [&object] { object.AddComponent<meta::Music>().SetEnabled(false, false); }, "0"}},
        {"sound_enabled", {{}, [&object] { object.AddComponent<meta::Sound>().SetEnabled(false); }, "0"}},
        {"levelCanon", {{}, [&object] { object.AddComponent<meta::GetCanonData>(); }, "1"}},
        {"videoclick", {{}, [] { level::RewardedButton::SetVideoClick(3); }, "3"}},
        {"game_config_VERSION",
         {{{"VERSION", "1"}},
          [this] {
              auto& holder = engine.CreateObject("Config");
              holder.SetActive(false);  // stored only, never woken to download
              auto& c = holder.AddComponent<services::ConfigController>();
              // Supplies the VERSION part of the key, which becomes game_config_1.
              c.versionAPI = "1";
              // The member "extra" is missing from the expected text and the members not given
              // here appear with zero or empty values. A failed assertion leaves just this lambda;
              // the key check after the call still runs.
              ASSERT_TRUE(c.ApplyConfig(R"({"rewardedVideoPeriod": 45, "extra": 1})"));
          },
          // The record's members, never the document's text.
          R"({"adPeriod":0,"adUnitIds":{"androidBanner":"","androidInterstitial":"","androidRewarded":"","iosBanner":"",)"
          R"("iosInterstitial":"","iosRewarded":""},"androidPackageID":"","iosAppID":"","macAppID":"",)"
          R"("rewardedVideoAmount":0,"rewardedVideoPeriod":45,"socialPageID":""})"}},
        {"android_version", {{}, [&object] { object.AddComponent<meta::FirstSceneController>(); }, "1.0.0"}},
        {"ios_version", {{}, [] {}, "1.0"}},
        {"wp_version", {{}, [] {}, "1.0.0.0"}},
    };
    object.AddComponent<meta::JobWorker>();  // keeps the ruby total

    std::set<std::string> expected;
    for (const DocKey& d : documented) {
        SCOPED_TRACE(d.pattern);
        auto w = writes.find(d.pattern);
        ASSERT_NE(w, writes.end()) << "documented key with no writer in this test";
        std::string key = d.pattern;
        // With N filled by 4, booster_N_number becomes booster_4_number. The match is
        // case-sensitive, so the small n in the name is left alone.
        for (const auto& [placeholder, value] : w->second.fill) key = std::regex_replace(key, std::regex(placeholder), value);
        w->second.run();
        expected.insert(key);

        // Checked before reading, so that a renamed key is reported by its name and not as a wrong
        // value.
        ASSERT_TRUE(store().HasKey(key)) << "the game does not write " << key;
        const std::string raw = store().GetString(key);
        if (d.encrypted) {
            // Text that can't be decrypted is replaced by a visible marker, so a value stored in
            // the clear fails with a readable message.
            EXPECT_EQ(CPlayerPrefs::Decrypt(key, raw).value_or("<not encrypted>"), w->second.value) << key;
        } else if (d.type == "int") {
            EXPECT_TRUE(store().HasIntValue(key)) << key << " is not a plain integer";
            EXPECT_EQ(std::to_string(store().GetInt(key)), w->second.value) << key;
        } else if (d.type == "double") {
            EXPECT_EQ(raw, "1800000000.25") << key << " is not the shortest text of the time";
            // The game's own number reader must accept the text as well, not just this comparison.
            EXPECT_TRUE(platform::ReadDouble(raw)) << key;
        } else {
            EXPECT_EQ(raw, w->second.value) << key;
        }
    }
    for (const auto& [pattern, w] : writes)
        EXPECT_TRUE(std::any_of(documented.begin(), documented.end(), [&](const DocKey& d) { return d.pattern == pattern; }))
            << pattern << " is written by the game but not in docs/save-format.md";

    // Nothing else was written: a key of another name would be one the table does not know.
    const auto saved = nlohmann::json::parse(store().ToText());
    // The set holds filled keys, not patterns, so a stray num_star_level_8 would fail here even
    // though num_star_level_N is documented.
    for (const auto& [k, v] : saved.at("values").items()) EXPECT_TRUE(expected.count(k)) << k << " is not a documented key";
}

}  // namespace
