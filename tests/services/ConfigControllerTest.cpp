// The remote configuration: downloads from a real server on 127.0.0.1 (and from the
// shipped content), what is stored and applied each time, and the stored copy serving the
// next launch.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "meta/CurrencyController.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "services/ConfigController.h"
#include "support/Harness.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

using services::ConfigController;
using services::ConnectServer;
using Answer = testsupport::LocalHttpServer::Answer;

namespace {

// The period of 45 differs from the default of 30 set by the fixture, so a test can tell which one
// is in use.
constexpr const char* kGood = R"({"rewardedVideoPeriod": 45, "adUnitIds": {"androidRewarded": "unit-7"}, "extra": true})";

// ConnectServer::settings and ConfigController::instance are static and outlive a single test, so
// the constructor loads the settings afresh. The member data has to come before engine, which
// takes its path while being built.
struct Config : ::testing::Test {
    testsupport::TempDir data;
    platform::Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = data.path(), .seed = 1, .echoLog = false}};
    Config() {
        support::StartGame(engine);
        ConnectServer::LoadSettings(engine.content());
        // These changes come after LoadSettings, which would overwrite them. A test that wants the
        // shipped values calls LoadSettings again.
        ConnectServer::settings.timeoutMs = 300;  // the silent server's case ends quickly
        ConnectServer::settings.maxBytes = 1000;
        ConnectServer::settings.defaults.rewardedVideoPeriod = 30;
    }
    // A controller made as at start-up, run until its download has ended.
    ConfigController& Launch(const std::string& rootUrl) {
        // The old controller is destroyed and given a step to go before the next is made, as at a
        // new start of the game. The reference returned by an earlier Launch is dead after this.
        if (auto* old = ConfigController::instance) engine.Destroy(&old->gameObject());
        engine.Step(support::kDt);
        // Set before the controller exists, so that its download starts from the right address.
        ConnectServer::settings.rootUrl = rootUrl;
        auto& c = engine.CreateObject("Config").AddComponent<ConfigController>();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        engine.Step(support::kDt);
        // The server answers in real time while a step advances the engine by a fixed amount, so
        // the loop sleeps briefly between steps. The deadline keeps a download that never ends
        // from hanging the run; the check below then reports it.
        while (c.downloading() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine.Step(support::kDt);
        }
        EXPECT_FALSE(c.downloading());
        return c;
    }
    std::optional<std::string> Stored() {
        // Tells a missing copy from one that is present but empty.
        if (!engine.settings().HasKey("game_config_1")) return std::nullopt;
        return engine.settings().GetString("game_config_1");  // plain, not encrypted
    }
    // With nothing stored this is a JSON null, on which value() throws, so a missing copy fails
    // the test instead of passing as a default.
    nlohmann::json StoredJson() { return nlohmann::json::parse(Stored().value_or("null")); }
    std::string Log() {
        std::string log;
        for (const auto& line : engine.log().lines()) log += line.text + "\n";
        return log;
    }
};

}  // namespace

TEST_F(Config, EachKindOfAnswerIsStoredAndAppliedOnlyWhenItIsARecord) {
    // The 1200 letters alone exceed the limit of 1000 bytes set by the fixture, although the
    // document is valid JSON.
    const std::string big = std::string(R"({"socialPageID": ")") + std::string(1200, 'x') + "\"}";
    // The address asked for is the root, then the version, then config.txt: the root "/ok/" leads
    // to "/ok/1/config.txt".
    testsupport::LocalHttpServer server({
        {"/ok/1/config.txt", {200, kGood}},
        {"/missing/1/config.txt", {404, "gone"}},
        {"/empty/1/config.txt", {200, ""}},
        {"/nothing/1/config.txt", {204, ""}},
        {"/bad/1/config.txt", {200, "{\"rewardedVideoPeriod\": 4"}},
        {"/array/1/config.txt", {200, "[1, 2]"}},
        {"/big/1/config.txt", {200, big}},
        {"/silent/1/config.txt", {.silent = true}},
        {"/hop/1/config.txt", {302, "", "/ok/1/config.txt"}},
        {"/loop/1/config.txt", {302, "", "/loop/1/config.txt"}},
    });
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* path;
        bool stored;  // kGood ends up stored and in use
        const char* log;  // empty: nothing to complain about
    };
    const Case cases[] = {
        {"/ok/", true, ""},
        {"/hop/", true, ""},
        {"/missing/", false, "Error: GetDataFromServer - HTTP status 404"},
        {"/empty/", false, "Error: GetDataFromServer - the document is empty (HTTP status 200)"},
        {"/nothing/", false, "Error: GetDataFromServer - the document is empty (HTTP status 204)"},
        {"/bad/", false, "remote configuration: the downloaded document is not a JSON object"},
        {"/array/", false, "remote configuration: the downloaded document is not a JSON object"},
        {"/big/", false, "Error: GetDataFromServer - the document is larger than 1000 bytes"},
        {"/silent/", false, "Error: GetDataFromServer - Timeout"},
        {"/loop/", false, "Error: GetDataFromServer - Number of redirects hit maximum amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clears what the previous case stored; otherwise a failed download would find that copy
        // and its source would not be Default.
        engine.settings().DeleteAll();
        engine.log().Clear();
        auto started = std::chrono::steady_clock::now();
        ConfigController& config = Launch(server.Address(c.path));
        // The silent server is given up on after 300 ms, so two seconds leave room for a slow
        // machine while still catching a timeout that is ignored.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "the timeout holds";
        if (c.stored) {
            // The record's members, not the text: "extra" takes no room in the save.
            EXPECT_EQ(StoredJson().value("rewardedVideoPeriod", -1), 45);
            EXPECT_EQ(StoredJson()["adUnitIds"].value("androidRewarded", ""), "unit-7");
            EXPECT_FALSE(StoredJson().contains("extra"));
            EXPECT_EQ(config.source, ConfigController::Source::Downloaded);
            EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 45);
            EXPECT_EQ(ConfigController::Config().adUnitIds.androidRewarded, "unit-7");
        } else {
            EXPECT_EQ(Stored(), std::nullopt);
            EXPECT_EQ(config.source, ConfigController::Source::Default);
            EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 30) << "the defaults stay in use";
        }
        // A good answer must leave neither kind of complaint in the log, and the log was cleared
        // before the launch.
        if (*c.log)
            EXPECT_TRUE(engine.log().Contains(c.log)) << Log();
        else
            EXPECT_FALSE(engine.log().Contains("GetDataFromServer") || engine.log().Contains("remote configuration")) << Log();
    }
}

// The stored copy is read before any download, and a failed download leaves it in use.
// A member missing from a document is 0 (no waiting between videos).
TEST_F(Config, TheStoredCopyServesTheNextLaunch) {
    testsupport::LocalHttpServer server({
        {"/ok/1/config.txt", {200, R"({"iosAppID": "42", "androidPackageID": "com.example.other"})"}},
    });
    Launch(server.Address("/ok/"));
    // The default is 30, so 0 shows that a missing member is reset and does not fall back. This
    // differs from a member with a bad value, which keeps what was in use.
    EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 0) << "missing from the document: 0";
    EXPECT_EQ(meta::CUtils::packageName, "com.example.other");

    // The server has no such path and answers 404, so this launch has nothing but the stored copy
    // to go by.
    ConfigController& next = Launch(server.Address("/missing/"));
    EXPECT_EQ(next.source, ConfigController::Source::Stored);
    EXPECT_EQ(ConfigController::Config().iosAppID, "42");
    EXPECT_TRUE(engine.log().Contains("HTTP status 404"));
    EXPECT_TRUE(Stored().has_value());
}

// The store address leaves the game: a package id that fails the usual check is not used.
TEST_F(Config, APackageIdFromTheDocumentMustPassTheCheck) {
    // packageName is static and another test may have changed it, so the comparison is with
    // whatever it holds before the launch.
    const std::string shipped = meta::CUtils::packageName;
    testsupport::LocalHttpServer server({
        {"/evil/1/config.txt", {200, R"({"androidPackageID": "x&id=../../phish"})"}},
    });
    Launch(server.Address("/evil/"));
    EXPECT_EQ(meta::CUtils::packageName, shipped);
    EXPECT_TRUE(engine.log().Contains("androidPackageID (not a package identifier)")) << Log();
}

// The shipped settings serve the document from content/, so a fresh machine works offline.
TEST_F(Config, TheShippedDocumentComesFromTheContent) {
    // Drops the fixture's short timeout, small size limit and set default, so the rest runs on the
    // shipped values.
    ConnectServer::LoadSettings(engine.content());
    ConfigController& config = Launch(ConnectServer::settings.rootUrl);
    EXPECT_EQ(config.source, ConfigController::Source::Downloaded);
    // Equality works both ways: the shipped document has no member the record lacks, and the
    // record adds none that the document leaves out.
    EXPECT_EQ(StoredJson(), nlohmann::json::parse(engine.content().ReadText("remote/1/config.txt")))
        << "the shipped document holds every member the game knows";
    EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 30);
}

TEST_F(Config, BadSettingsAreNamed) {
    testsupport::TempDir dir;
    // The override directory lies over the normal content, so the file written in each round takes
    // the place of the shipped settings.
    platform::Engine overlay({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = dir.path(), .echoLog = false});
    // Each text breaks one rule and is paired with part of the message it should cause. The last
    // one is a single byte over the limit, 1048577 against 1048576.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"format": 1, "rootUrl": "file:///etc/", "versionAPI": "1"})", "rootUrl: must be"},
        {R"({"format": 1, "rootUrl": "content:../", "versionAPI": "1"})", "rootUrl: must be"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1/../x"})", "versionAPI: must be"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1", "timeoutSeconds": 0})", "timeoutSeconds: must be"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1", "defaults": {"adPeriod": "x"}})",
         "defaults: values of the wrong kind or out of range: adPeriod (a string is not a whole number)"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1", "defaults": {"rewardedVideoPeriod": -1}})",
         "defaults: values of the wrong kind or out of range: rewardedVideoPeriod (-1 is not from 0 to 86400)"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1", "maxBytes": 1048577})",
         "maxBytes: must be a whole number of bytes from 1 to 1048576"},
    };
    for (auto [text, says] : bad) {
        dir.Write("config/remote.json", text);
        try {
            ConnectServer::LoadSettings(overlay.content());
            // Reached when LoadSettings accepts the text; the failure does not stop the loop, so
            // the other texts are still tried.
            ADD_FAILURE() << text;
        } catch (const platform::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
}

// A member of the wrong kind or out of range keeps the value in use (the stored copy's, or
// the shipped default), and the document is not stored over a good copy; its good members
// still apply.
TEST_F(Config, BadMembersKeepTheValueInUseAndNeverReplaceAGoodCopy) {
    // One byte over the 256 allowed for a text member.
    const std::string longText(257, 'x');
    struct Case {
        const char* doc;
        // Starting from the good copy's 45, a bad period leaves 45 in use, while a valid one
        // applies even when another member is bad: 86400 is the largest allowed and 0 the
        // smallest.
        int period;               // in use after the download
        // A bad value keeps "unit-7" from the good copy, and so does an adUnitIds that is not an
        // object, whereas a document without the member clears it.
        const char* rewardedId;   // adUnitIds.androidRewarded in use (empty: missing from the document)
        const char* log;          // the member named
    };
    const Case cases[] = {
        {R"({"rewardedVideoPeriod": -100})", 45, "", "rewardedVideoPeriod (-100 is not from 0 to 86400)"},
        {R"({"rewardedVideoPeriod": -2147483648})", 45, "", "rewardedVideoPeriod (-2147483648 is not"},
        {R"({"rewardedVideoPeriod": 2147483647})", 45, "", "rewardedVideoPeriod (2147483647 is not"},
        {R"({"rewardedVideoPeriod": 86401})", 45, "", "rewardedVideoPeriod (86401 is not"},
        {R"({"rewardedVideoPeriod": 1.5})", 45, "", "rewardedVideoPeriod (1.5 is not a whole number)"},
        {R"({"rewardedVideoPeriod": "30"})", 45, "", "rewardedVideoPeriod (a string is not a whole number)"},
        {R"({"rewardedVideoPeriod": 1e23})", 45, "", "e+22 is not a whole number"},
        {R"({"rewardedVideoPeriod": [[[[[[1]]]]]]})", 45, "", "rewardedVideoPeriod (an array is not a whole number)"},
        {R"({"rewardedVideoPeriod": 86400, "adUnitIds": {"androidRewarded": 5}})", 86400, "unit-7",
         "adUnitIds.androidRewarded (not a text)"},
        {R"({"rewardedVideoPeriod": 0, "adUnitIds": ["unit-8"]})", 0, "unit-7", "adUnitIds (not an object)"},
        {R"({"rewardedVideoPeriod": 60, "adPeriod": -1, "adUnitIds": {"androidRewarded": "unit-8"}})", 60, "unit-8", "adPeriod (-1"},
        {R"({"rewardedVideoPeriod": 60, "rewardedVideoAmount": 1001})", 60, "", "rewardedVideoAmount (1001 is not from 0 to 1000)"},
    };
    const std::string good = R"({"rewardedVideoPeriod": 45, "adUnitIds": {"androidRewarded": "unit-7"}})";
    std::map<std::string, Answer> answers{{"/good/1/config.txt", {200, good}}};
    // The row number becomes part of the address, and "/case0/" and "/case8/" are asked for by
    // number further down, so a row added before them shifts what those launches receive.
    for (size_t i = 0; i < std::size(cases); ++i) answers["/case" + std::to_string(i) + "/1/config.txt"] = {200, cases[i].doc};
    answers["/long/1/config.txt"] = {200, R"({"socialPageID": ")" + longText + R"(", "rewardedVideoPeriod": 20})"};
    testsupport::LocalHttpServer server(answers);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.doc);
        engine.settings().DeleteAll();
        Launch(server.Address("/good/"));
        // Kept as text, so the later comparison shows that the stored copy was not rewritten at
        // all.
        const std::string stored = Stored().value_or("");
        ASSERT_EQ(StoredJson().value("rewardedVideoPeriod", -1), 45);
        engine.log().Clear();
        ConfigController& config = Launch(server.Address("/case" + std::to_string(i) + "/"));
        EXPECT_EQ(config.source, ConfigController::Source::Downloaded);
        EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, c.period);
        EXPECT_EQ(ConfigController::Config().adUnitIds.androidRewarded, c.rewardedId);
        EXPECT_TRUE(engine.log().Contains("kept as they were")) << Log();
        EXPECT_TRUE(engine.log().Contains(c.log)) << Log();
        EXPECT_EQ(Stored(), stored) << "the good copy stays stored";
        // Offline, the next launch has the good copy.
        Launch(server.Address("/offline/"));
        // The server does not know "/offline/", so the download fails and the value has to come
        // from storage. Had the bad document been stored, a row such as the one with 86400 would
        // show here.
        EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 45);
    }
    // With no stored copy the shipped default is the value in use; the document's good
    // members and the kept default are stored.
    engine.settings().DeleteAll();
    Launch(server.Address("/long/"));
    EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 20);
    EXPECT_EQ(ConfigController::Config().socialPageID, "");
    EXPECT_TRUE(engine.log().Contains("socialPageID (longer than 256 bytes)")) << Log();
    engine.settings().DeleteAll();
    Launch(server.Address("/case0/"));
    EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 30) << "the shipped default";
    // With no good copy to protect, the record is stored with the default in place of the refused
    // -100.
    EXPECT_EQ(StoredJson().value("rewardedVideoPeriod", -1), 30);
    // A stored copy with a bad member (written by an older build) keeps the default too.
    engine.settings().SetString("game_config_1", R"({"rewardedVideoPeriod": -100, "iosAppID": "42"})");
    ConfigController& stale = Launch(server.Address("/offline/"));
    EXPECT_EQ(stale.source, ConfigController::Source::Stored);
    EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 30);
    EXPECT_EQ(ConfigController::Config().iosAppID, "42");
    // ... and is replaced by the next document, bad members or not.
    Launch(server.Address("/case8/"));
    // The row with 86400 also has a bad ad unit id. Over a good copy it was not stored, but a
    // stored copy that has a bad member itself gives way to it.
    EXPECT_EQ(StoredJson().value("rewardedVideoPeriod", -1), 86400);
}

// The largest document the settings allow leaves a save that reads back whole, progress
// and all: only the record is stored, never the document's text.
TEST_F(Config, TheLargestAllowedDocumentLeavesASaveThatReadsBack) {
    testsupport::TempDir overlay;
    overlay.Write("config/remote.json",
                  R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1", "maxBytes": 1048576})");
    {
        // This engine is needed just to read the overlay. The settings it loads are static and
        // stay in force after it is destroyed at the end of the block.
        platform::Engine overlayEngine({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = overlay.path(), .echoLog = false});
        ConnectServer::LoadSettings(overlayEngine.content());
    }
    ASSERT_EQ(ConnectServer::settings.maxBytes, 1048576u);

    // Progress is saved encrypted, so the values read back below have to go through Decrypt, while
    // the configuration record stays plain.
    meta::CPlayerPrefs::useRijndael(true);
    meta::CurrencyController::SetBalance(1234);
    meta::LevelController::SetUnlockLevel(57);
    meta::LevelController::SetNumStar(56, 3);
    // The longest text a member may hold. Nine members use it, so the record carries 9 * 256 =
    // 2304 bytes of ids.
    const std::string id(256, 'u');
    nlohmann::json doc = {{"rewardedVideoPeriod", 45},
                          {"adUnitIds",
                           {{"androidInterstitial", id}, {"iosInterstitial", id}, {"androidBanner", id},
                            {"iosBanner", id}, {"androidRewarded", id}, {"iosRewarded", id}}},
                          {"iosAppID", id}, {"macAppID", id}, {"socialPageID", id}, {"padding", ""}};
    // Measured with the padding empty first; each 'p' then adds exactly one byte, as it needs no
    // escaping, so the document ends on the limit to the byte.
    std::string text = doc.dump();
    doc["padding"] = std::string(1048576 - text.size(), 'p');
    text = doc.dump();
    ASSERT_EQ(text.size(), 1048576u);
    testsupport::LocalHttpServer server({{"/big/1/config.txt", {200, text}}});
    // A full megabyte may take longer than the 300 ms that suits the small documents.
    ConnectServer::settings.timeoutMs = 5000;
    ConfigController& config = Launch(server.Address("/big/"));
    ASSERT_EQ(config.source, ConfigController::Source::Downloaded) << Log();
    EXPECT_EQ(ConfigController::Config().socialPageID, id);
    ASSERT_TRUE(engine.settings().Save());

    platform::Log log;
    log.SetEcho(false);
    // A second Settings object reads the same directory from disk, so the checks see what was
    // saved and not what the engine holds in memory. Its own log shows whether the file could be
    // read.
    platform::Settings reread(data.path(), log);
    EXPECT_FALSE(log.Contains("unreadable"));
    // Decrypt is given the key along with the text, and the expected value is the number written
    // as a string.
    EXPECT_EQ(meta::CPlayerPrefs::Decrypt("coins", reread.GetString("coins")), std::optional<std::string>("1234"));
    EXPECT_EQ(meta::CPlayerPrefs::Decrypt("unlocked_level", reread.GetString("unlocked_level")), std::optional<std::string>("57"));
    EXPECT_EQ(meta::CPlayerPrefs::Decrypt("num_star_level_56", reread.GetString("num_star_level_56")),
              std::optional<std::string>("3"));
    EXPECT_FALSE(nlohmann::json::parse(reread.GetString("game_config_1")).contains("padding"));
    // The file has to stay below 16 KiB although the document was 1 MiB, which could not hold if
    // the padding or the raw text had been kept.
    EXPECT_LT(std::filesystem::file_size(data.path() / "settings.json"), 16u * 1024) << "the record, not the document";
}
