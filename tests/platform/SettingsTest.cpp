/*
 * Checks the key-value store against real files in temporary folders. A store loads settings.json
 * when it is constructed and writes changes only on Save, so the tests show what reached the disk
 * by building another store on the same folder. Damaged content is moved aside to
 * settings.json.corrupt and saving goes on, while a file that cannot be opened or moved blocks
 * saving instead. The log, with its echo off, tells which of these happened.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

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
        // This store's life ends with the block, so the values read further down can only have
        // come from the file.
        Settings s(dir.path(), log);
        s.SetInt("level", 12);
        s.SetFloat("volume", 0.1f);
        // Quotes and a newline must be escaped in JSON, so this text fails to come back if either
        // direction gets that wrong.
        s.SetString("name", "ruby \"quoted\"\n");
        s.SetInt("gone", 1);
        // Set and deleted before the save, so the key must not appear in the file at all.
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
    // Emptying the store changes the disk only through the Save after it; the fresh store then
    // counts zero values.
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
    // Changed in memory after the save, so a fresh store still reads 1.
    s.SetInt("a", 2);
    EXPECT_EQ(Settings(dir.path(), log).GetInt("a"), 1);
}

// A damaged file is reported, kept aside and replaced by empty settings.
TEST(Settings, CorruptFilesAreKeptAsideAndStartEmpty) {
    // The last two are well-formed JSON refused for their format alone: one is a string, the
    // other, about 1e20, is beyond the largest 64-bit integer, about 1.8e19.
    const char* damaged[] = {
        "{\"format\": 1, \"values\": {\"a\": 1",  // cut short mid-write
        "",                                       // empty
        "\x01\x02garbage",
        "[1, 2]",
        "{\"format\": \"1\", \"values\": {}}",
        "{\"format\": 99999999999999999999, \"values\": {}}",
    };
    for (const std::string text : damaged) {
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
        // Moving the damaged file aside frees its name, so this store can save at once.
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
    // The folder's path names a regular file, so nothing can be created beneath it, whoever runs
    // the test.
    Settings s(dir.path() / "blocker", log);
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains("could not save settings"));
    // A failed save keeps the change marked as not yet written.
    EXPECT_TRUE(s.dirty());
}

// Too deep or too big to be a file this store wrote; refused without building it all.
TEST(Settings, HugeOrDeepFilesAreRefused) {
    // The brackets balance, so depth is the only thing wrong with this text.
    const std::string deep = "{\"format\": 1, \"values\": {\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}}";
    // The string value alone is as long as the limit, so the JSON around it pushes the file over.
    const std::string big = "{\"format\": 1, \"values\": {\"a\": \"" + std::string(Settings::kMaxFileBytes, 'x') + "\"}}";
    const std::pair<std::string, const char*> cases[] = {{deep, "nested deeper than 8 levels"}, {big, "larger than 4 MiB"}};
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(says);
        TempDir dir;
        dir.Write("settings.json", text);
        Log log;
        log.SetEcho(false);
        Settings s(dir.path(), log);
        EXPECT_EQ(s.size(), 0u);
        EXPECT_TRUE(log.Contains(says));
        EXPECT_EQ(std::filesystem::file_size(dir.path() / "settings.json.corrupt"), text.size());
    }
}

// One bad value costs that value only: the rest of the save (the progress) is kept.
TEST(Settings, OneBadValueCostsThatValueOnly) {
    TempDir dir;
    // Of the nine values, the list, the null, the object and the two numbers too large for a
    // double are dropped.
    const std::string text =
        R"({"format": 1, "values": {"coins": "abc==", "bad": [1], "stars": 3, "nothing": null, "deep": {"x": 1},)"
        R"( "huge": 1e400, "under": -2E+999, "tiny": 1e-400, "text": "1e400"}})";
    dir.Write("settings.json", text);
    Log log;
    log.SetEcho(false);
    Settings s(dir.path(), log);
    EXPECT_EQ(s.GetString("coins"), "abc==");
    EXPECT_EQ(s.GetInt("stars"), 3);
    EXPECT_EQ(s.GetString("text"), "1e400") << "a number's look inside a text is only text";
    // The fallback is 1, so reading 0 shows that the key was kept and not dropped.
    EXPECT_EQ(s.GetDouble("tiny", 1), 0) << "an underflow reads as zero";
    EXPECT_EQ(s.size(), 4u);
    // A number beyond a double's range is dropped like any other unreadable value.
    for (const char* key : {"\"bad\"", "\"nothing\"", "\"deep\"", "\"huge\"", "\"under\""})
        EXPECT_EQ(log.Count(key), 1u) << key;
    EXPECT_FALSE(log.Contains("is unreadable"));
    // The next save writes only the four values that were loaded, so this copy is where the
    // dropped ones survive.
    EXPECT_EQ(dir.Read("settings.json.corrupt"), text) << "the original is kept beside it";
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Settings(dir.path(), log).GetInt("stars"), 3);
}

// Whatever the store holds, it writes a file it reads back whole.
TEST(Settings, EveryStoredValueSurvivesTheNextStart) {
    TempDir dir;
    // Each number strains a narrower type: 1e39 is past a float's largest, about 3.4e38,
    // 3000000000 is past a 32-bit int's 2147483647, and 1.5e308 still fits a double.
    dir.Write("settings.json",
              R"({"format": 1, "values": {"big": 1e39, "huge": 1.5e308, "wide": 3000000000, "low": -3000000000, "coins": "x"}})");
    Log log;
    log.SetEcho(false);
    {
        Settings s(dir.path(), log);
        EXPECT_EQ(s.GetDouble("big"), 1e39);
        EXPECT_EQ(s.GetFloat("big", 2.5f), 2.5f) << "beyond float range reads as the fallback, not infinity";
        EXPECT_EQ(s.GetDouble("wide"), 3000000000.0);
        s.SetFloat("volume", 0.5f);
        s.SetFloat("volume", INFINITY);
        // JSON has no way to write NaN. The key had no earlier value to fall back on, so it stays
        // absent.
        s.SetDouble("time", NAN);
        // The bytes ff and fe never occur in valid UTF-8; each comes back as the replacement
        // character U+FFFD, whose bytes are EF BF BD.
        s.SetString("name", "bad \xff\xfe utf-8");
        ASSERT_TRUE(s.Save());
    }
    EXPECT_TRUE(log.Contains("\"volume\" cannot hold infinity"));
    EXPECT_FALSE(log.Contains("unreadable"));
    Settings again(dir.path(), log);
    EXPECT_FALSE(log.Contains("unreadable")) << dir.Read("settings.json");
    EXPECT_EQ(again.GetDouble("big"), 1e39);
    EXPECT_EQ(again.GetDouble("huge"), 1.5e308);
    EXPECT_EQ(again.GetDouble("low"), -3000000000.0);
    EXPECT_EQ(again.GetString("coins"), "x");
    EXPECT_EQ(again.GetFloat("volume"), 0.5f) << "the refused infinity left the old value";
    EXPECT_FALSE(again.HasKey("time"));
    EXPECT_EQ(again.GetString("name"), "bad \xEF\xBF\xBD\xEF\xBF\xBD utf-8");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
}

// A settings.json that is there but cannot be read is not damaged: it stays where it is,
// the log says what happened, and nothing is saved over it.
TEST(Settings, UnreadableButIntactFilesAreLeftAlone) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& file);
        const char* says;
    };
    // Opening a fifo to read normally waits for a writer and /dev/zero never ends, so a loader
    // that simply read either one would hang the test.
    std::vector<Case> cases = {
        {"fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is not a regular file"},
        {"endless device", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "is not a regular file"},
        {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, "is not a regular file"},
        {"link loop", [](const std::filesystem::path& f) { std::filesystem::create_symlink(f, f); },
         "cannot be opened (Too many levels of symbolic links)"},
    };
    // Root reads every file whatever its mode.
    if (::geteuid() != 0)
        cases.push_back({"no permission",
                         [](const std::filesystem::path& f) {
                             // The stream is a temporary, so the text is flushed and the file
                             // closed before its permissions are taken away.
                             std::ofstream(f) << R"({"format": 1, "values": {"coins": "x"}})";
                             std::filesystem::permissions(f, std::filesystem::perms::none);
                         },
                         "cannot be opened (Permission denied)"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto file = dir.path() / "settings.json";
        c.make(file);
        // symlink_status looks at the link itself, so the self-referring link has a type to
        // compare instead of failing to resolve.
        auto before = std::filesystem::symlink_status(file).type();
        Log log;
        log.SetEcho(false);
        Settings s(dir.path(), log);
        EXPECT_EQ(s.size(), 0u);
        EXPECT_TRUE(log.Contains(c.says));
        // No parse error means the content was never judged, so the file is not taken for a
        // damaged one.
        EXPECT_FALSE(log.Contains("parse error"));
        EXPECT_FALSE(log.Contains("kept as"));
        EXPECT_FALSE(s.saveBlocked().empty());
        s.SetInt("a", 1);
        EXPECT_FALSE(s.Save());
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before) << "the file is where it was";
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
    }
}

TEST(Settings, FailedMoveAsideIsReportedAndNothingIsSavedOverTheFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may rename in a read-only folder";
    TempDir dir;
    dir.Write("settings.json", "{");
    // Without write permission on the folder the file can still be read and found damaged, but not
    // renamed.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Log log;
    log.SetEcho(false);
    // The move is tried during construction, so the store must be built while the folder is
    // read-only.
    Settings s(dir.path(), log);
    // Writable again before the save, so the refusal below comes from the failed move and not from
    // the folder's permissions.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(log.Contains("could not be moved to settings.json.corrupt (Permission denied)"));
    EXPECT_FALSE(log.Contains("kept as"));
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(dir.Read("settings.json"), "{");
}
