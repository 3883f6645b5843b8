#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::TempDir;

TEST(Settings, SavedValuesComeBackTyped) {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    {
        Settings s(dir.path(), log);
        s.SetInt("level", 12);
        s.SetFloat("volume", 0.1f);
        s.SetString("name", "ruby \"quoted\"\n");
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
        ASSERT_TRUE(s.Save());
    }
    Settings s(dir.path(), log);
    EXPECT_EQ(s.GetInt("level"), 12);
    EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.1f);
    EXPECT_EQ(s.GetString("name"), "ruby \"quoted\"\n");
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetInt("name", 5), 5) << "a value of another type reads as the fallback";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
    s.DeleteAll();
    s.Save();
    EXPECT_EQ(Settings(dir.path(), log).size(), 0u);
}

TEST(Settings, UnsavedChangesAreNotOnDisk) {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    Settings s(dir.path(), log);
    s.SetInt("a", 1);
    s.Save();
    s.SetInt("a", 2);
    EXPECT_EQ(Settings(dir.path(), log).GetInt("a"), 1);
}

// A damaged file is reported, kept aside and replaced by empty settings.
TEST(Settings, CorruptFilesAreKeptAsideAndStartEmpty) {
    const char* damaged[] = {
        "{\"format\": 1, \"values\": {\"a\": 1",  // cut short mid-write
        "",                                       // empty
        "\x01\x02garbage",
        "{\"format\": 1, \"values\": {\"a\": [1]}}",  // wrong value type
        "[1, 2]",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempDir dir;
        dir.Write("settings.json", text);
        Log log;
        log.SetEcho(false);
        Settings s(dir.path(), log);
        EXPECT_EQ(s.size(), 0u);
        EXPECT_TRUE(log.Contains("is unreadable")) << "the problem is logged";
        EXPECT_EQ(dir.Read("settings.json.corrupt"), text) << "the damaged file is kept";
        s.SetInt("b", 2);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Settings(dir.path(), log).GetInt("b"), 2);
        // A second damaged file does not overwrite the first one kept aside.
        dir.Write("settings.json", "{");
        Settings again(dir.path(), log);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.json.corrupt1"));
    }
}

TEST(Settings, SaveFailureIsReportedNotHidden) {
    TempDir dir;
    dir.Write("blocker", "a file where the folder should be");
    Log log;
    log.SetEcho(false);
    Settings s(dir.path() / "blocker", log);
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains("could not save settings"));
    EXPECT_TRUE(s.dirty());
}
