/*
 * Checks the log against real files in a temporary folder: what reaches the disk, how a capped
 * file rotates, and what happens when the path is already taken by something else. The tests open
 * a log, write lines, then compare the copy kept in memory with the file read back. Reading back
 * is only meaningful once the log has been flushed or destroyed, so a Flush or the end of a scope
 * comes first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::TempDir;

namespace {
// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(Log, EveryLevelGoesToTheFileAndTheTestsStillReadIt) {
    TempDir dir;
    {
        Log log;
        log.SetEcho(false);
        std::string why;
        // The test never creates the "data" folder, so OpenFile has to make it.
        ASSERT_TRUE(log.OpenFile(dir.path() / "data/game.log", 1 << 20, why)) << why;
        log.Write(LogLevel::Debug, "lifeee 3");
        log.Write(LogLevel::Info, "On Application Pause");
        log.Write(LogLevel::Error, "could not save");
        EXPECT_TRUE(log.Contains("On Application Pause"));
        // The "run started" mark goes to the file but not to the lines in memory, so three writes
        // give exactly three.
        EXPECT_EQ(log.lines().size(), 3u);
    }
    std::string text = dir.Read("data/game.log");
    EXPECT_NE(text.find("[debug] lifeee 3\n[info] On Application Pause\n[error] could not save\n"), std::string::npos) << text;
    // A second run appends, marked, so the last runs can be told apart.
    {
        Log log;
        log.SetEcho(false);
        std::string why;
        ASSERT_TRUE(log.OpenFile(dir.path() / "data/game.log", 1 << 20, why)) << why;
        log.Write(LogLevel::Info, "second");
    }
    text = dir.Read("data/game.log");
    EXPECT_EQ(Occurrences(text, "run started "), 2u) << text;
    EXPECT_NE(text.find("[info] second\n"), std::string::npos);
}

TEST(Log, TheFileRotatesSoItCannotGrowWithoutBound) {
    TempDir dir;
    const auto path = dir.path() / "game.log";
    const std::string line(99, 'x');  // 107 bytes a line with "[info] " and the newline
    Log log;
    log.SetEcho(false);
    std::string why;
    ASSERT_TRUE(log.OpenFile(path, 8192, why)) << why;
    for (int i = 0; i < 1000; ++i) log.Write(LogLevel::Info, line + (i == 999 ? "last" : ""));
    // The log is still open, so its lines must be pushed out before file sizes are read from disk.
    log.Flush();
    auto old = path;
    // Appending with += gives "game.log.1" beside the first file; /= would name something inside
    // it.
    old += ".1";
    ASSERT_TRUE(std::filesystem::exists(old));
    // 107 kB written: two files of at most the cap (and one line) are kept, the newest lines last.
    EXPECT_LE(std::filesystem::file_size(path), 8192u + 110u);
    EXPECT_LE(std::filesystem::file_size(old), 8192u + 110u);
    EXPECT_GE(std::filesystem::file_size(path) + std::filesystem::file_size(old), 8192u);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u);
    EXPECT_NE(dir.Read("game.log").find(line + "last\n"), std::string::npos);
    // A run that finds a full file starts a new one.
    Log next;
    next.SetEcho(false);
    // 9000 is over the cap of 8192, so OpenFile must move this file to ".1" whole and begin a
    // short one.
    std::filesystem::resize_file(path, 9000);
    ASSERT_TRUE(next.OpenFile(path, 8192, why)) << why;
    next.Flush();
    EXPECT_LT(std::filesystem::file_size(path), 100u);
    EXPECT_EQ(std::filesystem::file_size(old), 9000u);
}

TEST(Log, SomethingElseAtTheFilesPlaceIsLeftAlone) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path& at, const std::filesystem::path& outside);
    };
    const Case cases[] = {
        {"a folder", [](const auto& at, const auto&) { std::filesystem::create_directory(at); }},
        {"a FIFO", [](const auto& at, const auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a link", [](const auto& at, const auto& outside) { std::filesystem::create_symlink(outside, at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto outside = dir.Write("outside.txt", "keep");
        const auto path = dir.path() / "game.log";
        c.make(path, outside);
        Log log;
        log.SetEcho(false);
        std::string why;
        // The kind must be checked before opening: opening a FIFO for writing can block until a
        // reader comes, and following the link would reach a regular file.
        EXPECT_FALSE(log.OpenFile(path, 1 << 20, why));
        EXPECT_NE(why.find("game.log is not a regular file"), std::string::npos) << why;
        log.Write(LogLevel::Error, "still kept");
        EXPECT_TRUE(log.Contains("still kept"));
        EXPECT_EQ(dir.Read("outside.txt"), "keep");
    }
}
