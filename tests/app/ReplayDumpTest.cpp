// Fixed seeds and one shooting script on a few levels must end in exactly the state dumps
// recorded in tests/data/replay/: work on drawing or on the speed of a step may not change
// a thing in play. After a deliberate change to play, record them again with
//   MARBLECHAIN_RECORD_REPLAYS=1 ./build/marblechain_tests --gtest_filter='Replay.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line on which two dumps differ, for a readable failure.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb) return "no difference";
        if (!ha || !hb || la != lb) return "line " + std::to_string(line) + ": want <" + la + "> got <" + lb + ">";
    }
}

}  // namespace

TEST(Replay, SeededShootingRunsEndInTheRecordedDumps) {
    const std::filesystem::path data = MARBLECHAIN_TEST_DATA "/replay";
    const bool record = std::getenv("MARBLECHAIN_RECORD_REPLAYS") != nullptr;
    struct Case {
        int level;
        int seed;
    };
    // A plain level, a two-path level, a boss level and a long fast one.
    const Case cases[] = {{1, 3}, {5, 11}, {10, 7}, {12, 5}};
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const auto out = dir.path() / "end.json";
        const std::string cmd = "\"" MARBLECHAIN_BINARY "\" --headless --data-dir \"" + (dir.path() / "data").string() +
                                "\" --level " + std::to_string(c.level) + " --seed " + std::to_string(c.seed) +
                                " --script \"" + (data / "play.txt").string() + "\" --seconds 21 --dump-state \"" +
                                out.string() + "\" >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::string got = ReadAll(out);
        ASSERT_FALSE(got.empty()) << "level " << c.level << " wrote no dump";
        const auto reference = data / ("level" + std::to_string(c.level) + ".json");
        if (record) {
            std::ofstream(reference, std::ios::binary) << got;
            continue;
        }
        const std::string want = ReadAll(reference);
        ASSERT_FALSE(want.empty()) << reference << " is missing";
        EXPECT_TRUE(want == got) << "level " << c.level << ", " << FirstDifference(want, got);
    }
}
