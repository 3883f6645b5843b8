// The game killed with SIGKILL at random moments while it saves, many times: the save on
// disk always reads back whole, holding the last completed value or the one being written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "meta/CPlayerPrefs.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

namespace {

using meta::CPlayerPrefs;

// A save like the game's: the encrypted balance and progress plus enough other values
// that a save takes a while to write.
void WriteSave(platform::Settings& s, int n) {
    s.SetString("coins", CPlayerPrefs::Encrypt("coins", std::to_string(n)));
    s.SetInt("unlocked_level", n);
    for (int level = 1; level <= 200; ++level) s.SetString("num_star_level_" + std::to_string(level), std::string(40, 'a' + n % 26));
}

// The writer: saves n, n+1, ... for ever, telling the parent each value that is on disk.
[[noreturn]] void SaveForEver(const std::filesystem::path& folder, int n, int ackFd) {
    platform::Log log;
    log.SetEcho(false);
    platform::Settings s(folder, log);
    for (;; ++n) {
        WriteSave(s, n);
        if (!s.Save()) ::_exit(3);
        if (::write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
    }
}

TEST(SaveKill, EveryKillLeavesTheLastOrTheNextSave) {
    testsupport::TempDir dir;
    // Derive the cipher before forking, so each writer starts saving at once.
    CPlayerPrefs::Encrypt("coins", "0");
    std::mt19937 random(14);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int onDisk = 0;  // 0: no save yet
    int kills = 0;
    for (int round = 0; round < 120; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveForEver(dir.path(), onDisk + 1, fds[1]);
        }
        ::close(fds[1]);
        int last = onDisk;
        // The first writer finishes one save before the kills start, so a loaded machine
        // cannot leave every round killed before anything reached the disk.
        if (round == 0) {
            ASSERT_EQ(::read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        ++kills;
        for (int n = 0; ::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) last = n;
        ::close(fds[0]);

        platform::Log log;
        log.SetEcho(false);
        platform::Settings s(dir.path(), log);
        ASSERT_FALSE(log.Contains("unreadable")) << "round " << round;
        ASSERT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
        if (last == 0 && s.size() == 0) continue;  // killed before the first save ended
        int got = s.GetInt("unlocked_level", -1);
        ASSERT_TRUE(got == last || got == last + 1) << "round " << round << ": saved " << last << ", read " << got;
        ASSERT_EQ(CPlayerPrefs::Decrypt("coins", s.GetString("coins")), std::to_string(got));
        ASSERT_EQ(s.GetString("num_star_level_200"), std::string(40, 'a' + got % 26));
        onDisk = got;
    }
    EXPECT_EQ(kills, 120);
    EXPECT_GT(onDisk, 0) << "the writers got as far as saving";
}

}  // namespace
