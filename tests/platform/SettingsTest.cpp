/*
 * Runs the settings store against real files and folders: typed values, damaged or unreadable
 * files, odd entries beside the save, several processes at once, and saves that change nothing.
 * Constructing a store reads settings.json and deals with whatever lies there, so each test
 * prepares the folder first. Setters change memory and Save carries the changes to disk, which is
 * why the tests build a second store on the same folder to see what was really written. Problems
 * show only in the log, so its text is checked. One log often serves several stores and keeps its
 * lines, so the place of a check that something was not logged matters.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <future>
#include <vector>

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
        // This store is gone before the next one is built, so what the second reads can come only
        // from the file.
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
    // A new store reads the file again: s itself would be empty after DeleteAll even if the save
    // had written nothing.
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
    // s still holds 2 in memory, while the second store sees the 1 that the last Save wrote.
    EXPECT_EQ(Settings(dir.path(), log).GetInt("a"), 1);
}

// A damaged file is reported, kept aside and replaced by empty settings.
TEST(Settings, CorruptFilesAreKeptAsideAndStartEmpty) {
    // The uncommented cases are bytes that are no JSON, JSON whose top level is a list, a format
    // given as text, and a format of twenty digits, too large for a 64-bit integer. The last two
    // hold no values, so a size of 0 proves nothing for them; the log line and the kept copy show
    // that they were refused.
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
        // Once the damaged file is out of the way the store works as usual, unlike with a file
        // that could not be read at all, where saving stays blocked.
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
    // The store's folder is itself a regular file, so settings.json cannot be made inside it. This
    // holds for root too, whom a read-only folder would not stop.
    Settings s(dir.path() / "blocker", log);
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains("could not save settings"));
    // A failed save must leave the change marked as unsaved, or a later Save could take it for
    // written.
    EXPECT_TRUE(s.dirty());
}

// Too deep or too big to be a file this store wrote; refused without building it all.
// (Deep nesting inside one value costs that value only: see OneBadValueCostsThatValueOnly.)
TEST(Settings, HugeOrDeepFilesAreRefused) {
    // The nesting is in "notes", beside "values" and not inside one value, so the whole file is
    // refused although "a" is fine. At about 200 KB the text is far below the size limit, so depth
    // alone decides.
    const std::string deep =
        "{\"format\": 1, \"values\": {\"a\": 1}, \"notes\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The text value alone is as long as the limit, and the JSON around it takes the file over.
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
    // Five of these can be kept: coins, stars, tiny, text and level. The others are lists,
    // objects, a null, or numbers too large for a double. "level" comes last on purpose of the
    // check: it is found only if reading goes on correctly after "endless".
    const std::string text =
        R"({"format": 1, "values": {"coins": "abc==", "bad": [1], "stars": 3, "nothing": null, "deep": {"x": 1},)"
        R"( "huge": 1e400, "under": -2E+999, "tiny": 1e-400, "text": "1e400", "videoclick": [[[[[[[[[0]]]]]]]]],)"
        R"( "six": [[[[[[0]]]]]], "nest": {"a": {"b": {"c": {"d": {"e": {"f": {"g": 1}}}}}}}, "endless": )" +
        std::string(100000, '[') + std::string(100000, ']') + R"(, "level": 12}})";
    dir.Write("settings.json", text);
    Log log;
    log.SetEcho(false);
    Settings s(dir.path(), log);
    EXPECT_EQ(s.GetString("coins"), "abc==");
    EXPECT_EQ(s.GetInt("stars"), 3);
    EXPECT_EQ(s.GetInt("level"), 12) << "read after a value nested 100000 deep";
    EXPECT_EQ(s.GetString("text"), "1e400") << "a number's look inside a text is only text";
    // The fallback is 1, so a 0 shows that the key is stored as zero and not missing.
    EXPECT_EQ(s.GetDouble("tiny", 1), 0) << "an underflow reads as zero";
    EXPECT_EQ(s.size(), 5u);
    // A number beyond a double's range is dropped like any other unreadable value.
    for (const char* key : {"\"bad\"", "\"nothing\"", "\"deep\"", "\"huge\"", "\"under\"", "\"six\"", "\"videoclick\"",
                            "\"nest\"", "\"endless\""})
        EXPECT_EQ(log.Count(key), 1u) << key;
    // The file's own object and "values" are levels 1 and 2. "six" adds 6 lists and reaches 8, so
    // it is dropped as a list without this message; "nest" adds 7 objects and reaches 9, one too
    // many.
    EXPECT_EQ(log.Count("nested deeper than 8 levels; that value is dropped"), 3u) << "videoclick, nest and endless";
    EXPECT_FALSE(log.Contains("is unreadable"));
    EXPECT_EQ(dir.Read("settings.json.corrupt"), text) << "the original is kept beside it";
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Settings(dir.path(), log).GetInt("stars"), 3);
}

// Whatever the store holds, it writes a file it reads back whole.
TEST(Settings, EveryStoredValueSurvivesTheNextStart) {
    TempDir dir;
    // 1e39 is above the largest float, about 3.4e38, but fits a double. 3000000000 and -3000000000
    // lie outside a 32-bit int, whose range ends near 2147483647 either way.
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
        // The order matters: 0.5 is stored first, so the refused infinity has an old value to
        // leave in place. "time" has none when it is given NAN, so that key must stay absent.
        s.SetFloat("volume", INFINITY);
        s.SetDouble("time", NAN);
        s.SetString("name", "bad \xff\xfe utf-8");
        ASSERT_TRUE(s.Save());
    }
    EXPECT_TRUE(log.Contains("\"volume\" cannot hold infinity"));
    // Checked before the next store is built, because both share this log: a complaint here would
    // come from the first store, one after the next line from reading back what it saved.
    EXPECT_FALSE(log.Contains("unreadable"));
    Settings again(dir.path(), log);
    EXPECT_FALSE(log.Contains("unreadable")) << dir.Read("settings.json");
    EXPECT_EQ(again.GetDouble("big"), 1e39);
    EXPECT_EQ(again.GetDouble("huge"), 1.5e308);
    EXPECT_EQ(again.GetDouble("low"), -3000000000.0);
    EXPECT_EQ(again.GetString("coins"), "x");
    EXPECT_EQ(again.GetFloat("volume"), 0.5f) << "the refused infinity left the old value";
    EXPECT_FALSE(again.HasKey("time"));
    // The bytes ff and fe cannot occur in UTF-8. Each is replaced by U+FFFD, which is EF BF BD in
    // UTF-8, so two bad bytes become two replacement characters.
    EXPECT_EQ(again.GetString("name"), "bad \xEF\xBF\xBD\xEF\xBF\xBD utf-8");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
}

// A settings.json that is there but cannot be read is not damaged: it stays where it is,
// the log says what happened, and nothing is saved over it.
TEST(Settings, UnreadableButIntactFilesAreLeftAlone) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas given here can capture nothing. An ASSERT that
        // fails inside one leaves only that lambda, not the test.
        void (*make)(const std::filesystem::path& file);
        const char* says;
    };
    // Opening a FIFO to read normally waits for a writer, and /dev/zero has no end, so a store
    // that simply read the path would hang on either.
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
                             std::ofstream(f) << R"({"format": 1, "values": {"coins": "x"}})";
                             // The temporary stream closed at the end of the statement above, so
                             // the text is in the file before its mode is taken away. The content
                             // is valid, which leaves the mode as the only obstacle.
                             std::filesystem::permissions(f, std::filesystem::perms::none);
                         },
                         "cannot be opened (Permission denied)"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto file = dir.path() / "settings.json";
        c.make(file);
        // symlink_status looks at the link itself. Following it would report the device behind one
        // link and fail on the loop.
        auto before = std::filesystem::symlink_status(file).type();
        Log log;
        log.SetEcho(false);
        Settings s(dir.path(), log);
        EXPECT_EQ(s.size(), 0u);
        EXPECT_TRUE(log.Contains(c.says));
        EXPECT_FALSE(log.Contains("parse error"));
        EXPECT_FALSE(log.Contains("kept as"));
        // The block is set while loading, before any save is tried.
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
    // Read and execute still let the file be opened, but renaming it needs write permission on the
    // folder.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Log log;
    log.SetEcho(false);
    Settings s(dir.path(), log);
    // Write permission is back before the save below, so its refusal comes from the store and not
    // from the folder's mode.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(log.Contains("could not be moved to settings.json.corrupt (Permission denied)"));
    EXPECT_FALSE(log.Contains("kept as"));
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(dir.Read("settings.json"), "{");
}

// Whatever lies at the old fixed temporary name is left alone: a FIFO there cannot hang the
// save, a link there cannot send it to a file outside the folder, a folder there cannot
// make it fail.
TEST(Settings, NothingAtTheTemporaryNameHangsRedirectsOrBreaksASave) {
    using Path = std::filesystem::path;
    struct Case {
        const char* name;
        void (*make)(const Path& tmp, const Path& outside);
    };
    const Case cases[] = {
        {"fifo", [](const Path& tmp, const Path&) { ASSERT_EQ(::mkfifo(tmp.c_str(), 0600), 0); }},
        {"link out of the folder", [](const Path& tmp, const Path& outside) { std::filesystem::create_symlink(outside, tmp); }},
        {"folder", [](const Path& tmp, const Path&) { std::filesystem::create_directory(tmp); }},
        {"another instance's file", [](const Path& tmp, const Path&) { std::ofstream(tmp) << "{"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, elsewhere;
        const auto tmp = dir.path() / "settings.json.tmp";
        const auto outside = elsewhere.Write("precious.txt", "not a save");
        c.make(tmp, outside);
        // Taken without following links, so a link replaced by a regular file would show as a
        // change of kind.
        const auto kind = std::filesystem::symlink_status(tmp).type();
        Log log;
        log.SetEcho(false);
        Settings s(dir.path(), log);
        s.SetInt("coins", 7);
        // The save runs on its own thread so that a hang can be noticed. The lambda holds s by
        // reference, so s must outlive the task and is left alone until it has finished.
        auto saved = std::async(std::launch::async, [&s] { return s.Save(); });
        if (saved.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the save hangs";
            // Let the blocked writer go, so the test can end.
            int reader = ::open(tmp.c_str(), O_RDONLY | O_NONBLOCK);
            // The read end stays open until the save returns, since closing it earlier could break
            // the writer's pipe. The future's destructor also waits for the task, so leaving this
            // round without freeing the writer would hang the test.
            saved.wait();
            if (reader >= 0) ::close(reader);
            continue;
        }
        EXPECT_TRUE(saved.get()) << (log.lines().empty() ? "" : log.lines().back().text);
        EXPECT_EQ(elsewhere.Read("precious.txt"), "not a save");
        EXPECT_EQ(std::filesystem::symlink_status(tmp).type(), kind) << "left as it was";
        EXPECT_EQ(Settings(dir.path(), log).GetInt("coins"), 7);
        size_t files = 0;
        // Adds 1 for each entry other than the planted one, so a leftover temporary file would
        // make the count 2.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.path() != tmp;
        EXPECT_EQ(files, 1u) << "nothing but settings.json is left behind";
    }
}

// Several instances saving into one folder at once: every save succeeds, and the file is
// always one of theirs, whole.
TEST(Settings, InstancesSavingIntoOneFolderAtOnceAllSucceed) {
    TempDir dir;
    constexpr int kWriters = 4, kSaves = 40;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, which runs no destructors, so the folder stays the
        // parent's to remove. A gtest failure in the child would not reach the parent, so failed
        // saves are counted and reported as exit status 10.
        if (pid == 0) {
            Log log;
            log.SetEcho(false);
            Settings s(dir.path(), log);
            int failures = 0;
            for (int n = 0; n < kSaves; ++n) {
                s.SetInt("writer", w);
                s.SetInt("n", n);
                s.SetString("padding", std::string(2000, static_cast<char>('a' + n % 26)));
                failures += !s.Save();
            }
            ::_exit(failures > 0 ? 10 : 0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed, status " << status;
    }
    Log log;
    log.SetEcho(false);
    Settings s(dir.path(), log);
    EXPECT_FALSE(log.Contains("unreadable"));
    // Each writer saves n in rising order, so whichever process replaces the file last does so
    // with its own final save: n is 39, though which writer wins is open.
    EXPECT_EQ(s.GetInt("n", -1), kSaves - 1);
    EXPECT_LT(s.GetInt("writer", -1), kWriters);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "settings.json") << "no temporary file is left";
}

// A temporary file left by a save that was killed is cleared at the next start once it is
// old; a recent one may be another instance's save in progress and stays.
TEST(Settings, OldTemporaryFilesOfKilledSavesAreCleared) {
    TempDir dir;
    const auto old = dir.Write("settings.json.tmp.Ab12Cd", "{");
    const auto recent = dir.Write("settings.json.tmp.Xy34Zw", "{");
    const auto other = dir.Write("settings.json.tmp.keep-me", "{");
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // Made as old as the first file, so only its name can spare it: "keep-me" has seven characters
    // and a hyphen, where the cleared one ends in six letters and digits.
    std::filesystem::last_write_time(other, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    Log log;
    log.SetEcho(false);
    // Construction alone does the clearing; no save is made here.
    Settings s(dir.path(), log);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(recent));
    EXPECT_TRUE(std::filesystem::exists(other)) << "not a name this store makes";
}

// A save whose bytes would be the same as the file's writes nothing.
TEST(Settings, ASaveThatChangesNothingWritesNothing) {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    {
        Settings s(dir.path(), log);
        s.SetInt("level", 3);
        s.SetDouble("time", 0.0);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(s.writes(), 1u);
        EXPECT_TRUE(s.Save());
        s.SetInt("level", 3);
        s.SetDouble("time", 0.0);
        EXPECT_FALSE(s.dirty()) << "the same value again changes nothing";
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.writes(), 1u);
        // The value really changes twice, but the resulting bytes match the file, so Save succeeds
        // without writing.
        s.SetInt("level", 4);
        s.SetInt("level", 3);
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.writes(), 1u) << "changed and changed back";
        // -0.0 == 0.0 is true in C++, so a plain comparison of the numbers would miss this change.
        s.SetDouble("time", -0.0);
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.writes(), 2u) << "-0 is written otherwise than 0";
        s.SetInt("level", 4);
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.writes(), 3u);
    }
    {
        // The count of writes belongs to one store and starts again at 0.
        Settings s(dir.path(), log);
        EXPECT_EQ(s.GetInt("level"), 4);
        EXPECT_TRUE(s.Save());
        EXPECT_EQ(s.writes(), 0u) << "the file it read holds these bytes";
    }
    // A file written by hand reads the same but is not in the store's form: the first save
    // writes it, the next does not.
    dir.Write("settings.json", R"({"format":1,"values":{"level":4}})");
    Settings s(dir.path(), log);
    EXPECT_TRUE(s.Save());
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.writes(), 1u);
    // On a fresh machine the first save makes the file, even with nothing in it.
    TempDir fresh;
    // There is no file to compare with, so even an empty store has something to write.
    Settings empty(fresh.path(), log);
    EXPECT_TRUE(empty.Save());
    EXPECT_TRUE(std::filesystem::exists(fresh.path() / "settings.json"));
}
