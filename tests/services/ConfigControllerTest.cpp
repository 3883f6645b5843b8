// The remote configuration: downloads from a real server on 127.0.0.1 (and from the
// shipped content), what is stored and applied each time, and the stored copy serving the
// next launch.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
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

// The period of 45 differs from the default of 30 set by the fixture, so a document that was
// applied can be told from one that was ignored. The member "extra" is unknown and must not get
// the document refused.
constexpr const char* kGood = R"({"rewardedVideoPeriod": 45, "adUnitIds": {"androidRewarded": "unit-7"}, "extra": true})";

struct Config : ::testing::Test {
    platform::Engine engine{support::GameConfig()};
    // ConnectServer::settings is static, so it is loaded afresh for each test before the
    // overrides. Loading after them could put the shipped values back.
    Config() {
        support::StartGame(engine);
        ConnectServer::LoadSettings(engine.content());
        ConnectServer::settings.timeoutMs = 300;  // the silent server's case ends quickly
        ConnectServer::settings.maxBytes = 1000;
        ConnectServer::settings.defaults.rewardedVideoPeriod = 30;
    }
    // A controller made as at start-up, run until its download has ended.
    ConfigController& Launch(const std::string& rootUrl) {
        // A relaunch inside one engine: the old controller goes, a frame passes, and a new one is
        // made. The engine's settings are left alone, so a copy stored by the previous launch is
        // still there for the next one. The address is set before the controller exists, so its
        // download cannot start with the old one.
        if (auto* old = ConfigController::instance) engine.Destroy(&old->gameObject());
        engine.Step(support::kDt);
        ConnectServer::settings.rootUrl = rootUrl;
        auto& c = engine.CreateObject("Config").AddComponent<ConfigController>();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        engine.Step(support::kDt);
        // The download runs in real time while the frames are stepped by hand, hence the short
        // sleep. The five seconds only keep a stuck download from hanging the test; the check
        // after the loop then reports it.
        while (c.downloading() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine.Step(support::kDt);
        }
        EXPECT_FALSE(c.downloading());
        return c;
    }
    // Reads the raw setting instead of going through the controller. No key gives nullopt, which
    // keeps "nothing stored" apart from a stored empty text.
    std::optional<std::string> Stored() {
        if (!engine.settings().HasKey("game_config_1")) return std::nullopt;
        return engine.settings().GetString("game_config_1");  // plain, not encrypted
    }
};

}  // namespace

TEST_F(Config, EachKindOfAnswerIsStoredAndAppliedOnlyWhenItIsARecord) {
    // Well-formed JSON of 1220 characters, 1200 of them filler. It is over the limit of 1000 set
    // in the fixture, so its size is the one reason to refuse it.
    const std::string big = std::string(R"({"socialPageID": ")") + std::string(1200, 'x') + "\"}";
    // The controller adds "1/config.txt" to the root address, so a launch with "/ok/" asks for
    // "/ok/1/config.txt". The hop entry leads to the good document in one redirect, while the loop
    // entry leads back to itself until the redirect limit ends it.
    testsupport::LocalHttpServer server({
        {"/ok/1/config.txt", {200, kGood}},
        {"/missing/1/config.txt", {404, "gone"}},
        {"/empty/1/config.txt", {200, ""}},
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
        {"/empty/", false, ""},
        {"/bad/", false, "remote configuration: the downloaded document is not a JSON object"},
        {"/array/", false, "remote configuration: the downloaded document is not a JSON object"},
        {"/big/", false, "Error: GetDataFromServer - the document is larger than 1000 bytes"},
        {"/silent/", false, "Error: GetDataFromServer - Timeout"},
        {"/loop/", false, "Error: GetDataFromServer - Number of redirects hit maximum amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this the copy stored by "/ok/" would serve the failing cases after it, and their
        // source would be Stored instead of Default. The log is cleared too, so that a complaint
        // from an earlier case cannot satisfy this one.
        engine.settings().DeleteAll();
        engine.log().Clear();
        auto started = std::chrono::steady_clock::now();
        ConfigController& config = Launch(server.Address(c.path));
        // Two seconds lie between the 300 ms timeout and the five-second limit in Launch, so a
        // silent server that was merely abandoned by the loop fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "the timeout holds";
        if (c.stored) {
            // The stored text equals the download character for character, unknown member
            // included, so it is not written out again from the parsed record.
            EXPECT_EQ(Stored(), std::optional<std::string>(kGood));
            EXPECT_EQ(config.source, ConfigController::Source::Downloaded);
            EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 45);
            EXPECT_EQ(ConfigController::Config().adUnitIds.androidRewarded, "unit-7");
        } else {
            EXPECT_EQ(Stored(), std::nullopt);
            EXPECT_EQ(config.source, ConfigController::Source::Default);
            EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 30) << "the defaults stay in use";
        }
        std::string log;
        for (const auto& line : engine.log().lines()) log += line.text + "\n";
        // An empty expectation means silence. That covers the two good cases and also the empty
        // body, which is neither stored nor complained about.
        if (*c.log)
            EXPECT_TRUE(engine.log().Contains(c.log)) << log;
        else
            EXPECT_FALSE(engine.log().Contains("GetDataFromServer") || engine.log().Contains("remote configuration")) << log;
    }
}

// The stored copy is read before any download, and a failed download leaves it in use.
// A member missing from a document is 0 (no waiting between videos).
TEST_F(Config, TheStoredCopyServesTheNextLaunch) {
    testsupport::LocalHttpServer server({
        {"/ok/1/config.txt", {200, R"({"iosAppID": "42", "androidPackageID": "com.example.other"})"}},
    });
    Launch(server.Address("/ok/"));
    // The fixture's default is 30, yet the result is 0: a downloaded document replaces the whole
    // record and its gaps are not filled from the defaults.
    EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 0) << "missing from the document: 0";
    EXPECT_EQ(meta::CUtils::packageName, "com.example.other");

    ConfigController& next = Launch(server.Address("/missing/"));
    EXPECT_EQ(next.source, ConfigController::Source::Stored);
    EXPECT_EQ(ConfigController::Config().iosAppID, "42");
    EXPECT_TRUE(engine.log().Contains("HTTP status 404"));
    EXPECT_TRUE(Stored().has_value());
}

// The store address leaves the game: a package id that fails the usual check is not used.
TEST_F(Config, APackageIdFromTheDocumentMustPassTheCheck) {
    // Read before the launch, because an accepted id would overwrite this static.
    const std::string shipped = meta::CUtils::packageName;
    testsupport::LocalHttpServer server({
        {"/evil/1/config.txt", {200, R"({"androidPackageID": "x&id=../../phish"})"}},
    });
    Launch(server.Address("/evil/"));
    EXPECT_EQ(meta::CUtils::packageName, shipped);
    EXPECT_TRUE(engine.log().Contains("androidPackageID is not a package identifier"));
}

// The shipped settings serve the document from content/, so a fresh machine works offline.
TEST_F(Config, TheShippedDocumentComesFromTheContent) {
    // Drops the fixture's short timeout, size limit and default period, so the launch runs with
    // the settings as shipped.
    ConnectServer::LoadSettings(engine.content());
    ConfigController& config = Launch(ConnectServer::settings.rootUrl);
    EXPECT_EQ(config.source, ConfigController::Source::Downloaded);
    EXPECT_EQ(Stored(), std::optional<std::string>(engine.content().ReadText("remote/1/config.txt")));
    EXPECT_EQ(ConfigController::Config().rewardedVideoPeriod, 30);
}

TEST_F(Config, BadSettingsAreNamed) {
    testsupport::TempDir dir;
    // A second engine whose override directory supplies config/remote.json. The fixture's own
    // engine keeps reading the shipped file.
    platform::Engine overlay({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = dir.path(), .echoLog = false});
    // Each text has one fault, and the message must name its key. A content address may not climb
    // out with "..", the version may not contain a path, a timeout of 0 is refused, and a default
    // of the wrong kind is reported by its own name.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"format": 1, "rootUrl": "file:///etc/", "versionAPI": "1"})", "rootUrl: must be"},
        {R"({"format": 1, "rootUrl": "content:../", "versionAPI": "1"})", "rootUrl: must be"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1/../x"})", "versionAPI: must be"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1", "timeoutSeconds": 0})", "timeoutSeconds: must be"},
        {R"({"format": 1, "rootUrl": "https://example.org/", "versionAPI": "1", "defaults": {"adPeriod": "x"}})",
         "defaults: values of the wrong kind: adPeriod"},
    };
    for (auto [text, says] : bad) {
        dir.Write("config/remote.json", text);
        try {
            ConnectServer::LoadSettings(overlay.content());
            ADD_FAILURE() << text;
        } catch (const platform::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
}
