/*
 * Checks the static analytics front end with an in-memory recorder, with a local report file and
 * with a web sink that sends from a queue. A LogEvent call goes to whatever CAnalytics::sink
 * holds, or nowhere when it is empty. That sink is static and outlives a test body, so both tests
 * that install one reset it before they end. The last test covers the address check by itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Registry.h"
#include "services/CAnalytics.h"
#include "support/TempDir.h"

using services::CAnalytics;

namespace {
// Keeps what would be sent.
struct Recorder : services::IAnalyticsSink {
    // Not owned. The static sink could outlive the test's local vector, so the test has to reset
    // the sink before the vector goes out of scope.
    std::vector<std::string>* lines;
    explicit Recorder(std::vector<std::string>* l) : lines(l) {}
    void LogEvent(const std::string& name, const std::vector<services::AnalyticsParameter>& p) override {
        lines->push_back(CAnalytics::ToJson(name, p));
    }
};
}  // namespace

TEST(Analytics, EventsUseTheStandardNamesInOrder) {
    std::vector<std::string> lines;
    CAnalytics::sink = std::make_unique<Recorder>(&lines);
    CAnalytics::LogEvent(12);
    CAnalytics::LogEvent("shop", "booster_3");
    CAnalytics::LogEvent("shop", "booster_3", 20.5);
    CAnalytics::LogLevelUp(4);
    CAnalytics::sink.reset();
    CAnalytics::LogEvent(1);  // no sink: nothing, no crash
    const char* expected[] = {
        R"({"event":"select_content","parameters":{"content_type":"Level:12"}})",
        R"({"event":"select_content","parameters":{"content_type":"shop","item_id":"booster_3"}})",
        R"({"event":"select_content","parameters":{"content_type":"shop","item_id":"booster_3","value":20.5}})",
        R"({"event":"level_up","parameters":{"level":"LevelUp:4"}})",
    };
    // Five calls follow the sink's creation but four lines are expected, because the call after
    // the reset records nothing. The assertion stops the test here, since the loop below indexes
    // all four.
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], expected[i]);
}

TEST(Analytics, ConfiguredSinks) {
    testsupport::TempDir dir;
    platform::Engine engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = dir.path(), .echoLog = false});
    auto data = (dir.path() / "data").string();

    CAnalytics::LoadConfig(engine.content(), data);  // the shipped file: a local report file
    CAnalytics::LogEvent(3);
    CAnalytics::LogEvent(4);
    // There is no flush before this read, so each line has to be in the file by the time LogEvent
    // returns.
    EXPECT_EQ(dir.Read("data/analytics.jsonl"),
              "{\"event\":\"select_content\",\"parameters\":{\"content_type\":\"Level:3\"}}\n"
              "{\"event\":\"select_content\",\"parameters\":{\"content_type\":\"Level:4\"}}\n");

    // The expected text starts with file and line and then names the key at fault. A web sink with
    // no address fails like one with a file address, and a file sink takes no path from the
    // configuration.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"format": 1, "sink": "ftp"})", "config/analytics.json:1: sink: must be"},
        {R"({"format": 1, "sink": "http", "address": "file:///etc/passwd"})", "config/analytics.json:1: address: must be"},
        {R"({"format": 1, "sink": "http"})", "config/analytics.json:1: address: must be"},
        {R"({"format": 1, "sink": "file", "path": "/tmp/x"})", "config/analytics.json:1: path: unknown key"},
    };
    for (auto [text, says] : bad) {
        dir.Write("config/analytics.json", text);
        try {
            CAnalytics::LoadConfig(engine.content(), data);
            ADD_FAILURE() << text;
        } catch (const platform::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }

    // Nothing listens on port 1: the report fails on the worker and play goes on.
    dir.Write("config/analytics.json", R"({"format": 1, "sink": "http", "address": "http://127.0.0.1:1/events"})");
    CAnalytics::LoadConfig(engine.content(), data);
    auto* http = dynamic_cast<services::HttpAnalyticsSink*>(CAnalytics::sink.get());
    ASSERT_NE(http, nullptr);
    CAnalytics::LogEvent(5);
    // Waits for the worker, so the counters below are read after event 5 has failed and not while
    // it is still under way.
    http->queue().Flush();
    EXPECT_EQ(http->queue().failures(), 1u);
    EXPECT_EQ(http->queue().sent(), 0u);
    CAnalytics::LogEvent(6);  // the failure is reported on the main thread
    http->queue().Flush();
    EXPECT_TRUE(engine.log().Contains("analytics: 1 report(s) could not be sent"));
    CAnalytics::sink.reset();
}

TEST(Analytics, WebAddresses) {
    for (const char* good : {"https://example.org/e", "http://127.0.0.1:8080/x?y=1"})
        EXPECT_TRUE(platform::IsWebAddress(good)) << good;
    // Besides other schemes, the list covers a missing host, with and without a path after it, and
    // a space or line break inside the address.
    for (const char* bad : {"", "ftp://x", "file:///etc/passwd", "https://", "https:///x", "http://a b", "javascript:x",
                            "https://x\n"})
        EXPECT_FALSE(platform::IsWebAddress(bad)) << bad;
}
