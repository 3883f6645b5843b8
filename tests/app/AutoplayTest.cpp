// The autoplay bot and the level report, run as a designer runs them: the game binary
// headless on the small levels of tests/data/autoplay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

const std::string kLevels = MARBLECHAIN_TEST_DATA "/autoplay";
const std::string kRoot = MARBLECHAIN_TEST_DATA "/../..";

std::string Quote(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// Runs the command through the shell; its exit code.
int Shell(const std::string& cmd) {
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

const nlohmann::json* Driver(const nlohmann::json& dump) {
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "MainController") return &c;
    return nullptr;
}

// One bot run of a fixture level in a fresh data folder; the dump and the bot's input.
int Play(const testsupport::TempDir& dir, const std::string& name, int level, int seed, const std::string& extra = "") {
    auto d = dir.path() / name;
    std::filesystem::create_directories(d);
    return Shell("\"" MARBLECHAIN_BINARY "\" --headless --autoplay" + extra + " --level " + std::to_string(level) +
                 " --seed " + std::to_string(seed) + " --seconds 300 --content-dir " + Quote(kLevels) + " --data-dir " +
                 Quote(d / "data") + " --dump-state " + Quote(d / "dump.json") + " --autoplay-log " +
                 Quote(d / "input.txt") + " >/dev/null 2>&1");
}

TEST(Autoplay, WinsTheSmallLevelAtFullSkillWhateverTheSeedAndOnlyThroughInput) {
    testsupport::TempDir dir;
    for (int seed : {1, 2, 3}) {
        std::string name = "seed" + std::to_string(seed);
        ASSERT_EQ(Play(dir, name, 1, seed), 0) << name;
        auto dump = ReadJson(dir.path() / name / "dump.json");
        const nlohmann::json* driver = Driver(dump);
        ASSERT_NE(driver, nullptr) << name;
        EXPECT_EQ((*driver)["status"], "Completed") << name;
        EXPECT_EQ((*driver)["isWin"], true) << name;
        EXPECT_GT((*driver)["endTime"].get<double>(), 0) << name;
    }
    // Everything the bot did is in its input: played back as a script without the bot,
    // the same seed gives the same game, byte for byte.
    auto run = dir.path() / "seed1";
    std::string input = dir.Read("seed1/input.txt");
    EXPECT_NE(input.find(" tap "), std::string::npos);
    EXPECT_NE(input.find(" quit"), std::string::npos) << "a headless bot run ends a moment after the level";
    ASSERT_EQ(Shell("\"" MARBLECHAIN_BINARY "\" --headless --level 1 --seed 1 --content-dir " + Quote(kLevels) +
                    " --data-dir " + Quote(run / "replay-data") + " --script " + Quote(run / "input.txt") +
                    " --dump-state " + Quote(run / "replay.json") + " >/dev/null 2>&1"),
              0);
    EXPECT_EQ(dir.Read("seed1/replay.json"), dir.Read("seed1/dump.json"));
}

// Level 3 leaves a lone black marble that no shot can take (black goes only with black),
// rolling so slowly that it would near the hole only after about 90 s: the bot spends a
// booster on it as soon as nothing else is worth a shot, not when it is in danger. So does
// the new player (skill 0.35), who otherwise keeps to the bomb for a chain in danger: on a
// board stuck for good (levels 67 and 75 of the report ran to the cap so) it takes what it owns.
TEST(Autoplay, TakesALoneBlackMarbleWithABoosterOnceNoShotCan) {
    testsupport::TempDir dir;
    struct Case {
        const char* skill;
        int seed;
        double endsBefore;
    };
    for (const Case& c : {Case{"", 1, 40}, Case{"", 2, 40}, Case{" 0.35", 1, 60}, Case{" 0.35", 3, 60}}) {
        std::string name = "seed" + std::to_string(c.seed) + (c.skill[0] ? "-novice" : "");
        ASSERT_EQ(Play(dir, name, 3, c.seed, c.skill), 0) << name;
        auto dump = ReadJson(dir.path() / name / "dump.json");
        const nlohmann::json* driver = Driver(dump);
        ASSERT_NE(driver, nullptr) << name;
        EXPECT_EQ((*driver)["isWin"], true) << name;
        EXPECT_GE((*driver)["numBoostersUsed"].get<int>(), 1) << name;
        EXPECT_LE((*driver)["numBoostersUsed"].get<int>(), 2) << name << ": boosters spent on an empty board";
        EXPECT_LT((*driver)["endTime"].get<double>(), c.endsBefore) << name;
    }
}

TEST(Autoplay, TheReportSaysWhatTheRunsGave) {
    testsupport::TempDir dir;
    auto out = dir.path() / "report";
    auto dumps = dir.path() / "dumps";
    ASSERT_EQ(Shell("python3 " + Quote(kRoot + "/tools/level-report") + " --levels 1-2 --seeds 2 --skill 0.5 --jobs 2" +
                    " --seconds 300 --no-chart --binary \"" MARBLECHAIN_BINARY "\" --content-dir " + Quote(kLevels) +
                    " --keep-dumps " + Quote(dumps) + " --out " + Quote(out) + " >/dev/null 2>&1"),
              0);
    auto report = ReadJson(dir.path() / "report.json");
    ASSERT_EQ(report["levels"].size(), 2u);
    for (const auto& level : report["levels"]) {
        const int n = level["level"];
        int wins = 0, timeouts = 0, offers = 0;
        double stars = 0, seconds = 0, fallen = 0, boosters = 0;
        std::vector<int> scores;
        for (int seed : {1, 2}) {
            auto dump = ReadJson(dumps / ("level" + std::to_string(n) + "-seed" + std::to_string(seed) + ".json"));
            const nlohmann::json* d = Driver(dump);
            ASSERT_NE(d, nullptr);
            bool done = (*d)["status"] == "Completed";
            bool won = done && (*d)["isWin"].get<bool>();
            wins += won;
            timeouts += !done;
            stars += won ? (*d)["numStars"].get<double>() : 0;
            seconds += done ? (*d)["endTime"].get<double>() : 300;
            fallen += (*d)["numBallFallHoles"].get<double>();
            boosters += (*d)["numBoostersUsed"].get<double>();
            offers += (*d)["numBallFallHoles"].get<int>() >= 5;
            // The run's score is the one its result dialog showed.
            for (const auto& o : dump["objects"])
                for (const auto& c : o["components"])
                    if (c["type"] == "CompleteDialog") scores.push_back(c["score"].get<int>());
            if (!done) scores.push_back(-1);
        }
        EXPECT_EQ(level["runs"], 2) << n;
        EXPECT_EQ(level["wins"], wins) << n;
        EXPECT_EQ(level["timeouts"], timeouts) << n;
        EXPECT_NEAR(level["winRate"].get<double>(), wins / 2.0, 1e-3) << n;
        EXPECT_NEAR(level["stars"].get<double>(), stars / 2, 1e-3) << n;
        EXPECT_NEAR(level["seconds"].get<double>(), seconds / 2, 1e-3) << n;
        EXPECT_NEAR(level["fallen"].get<double>(), fallen / 2, 1e-3) << n;
        EXPECT_NEAR(level["boosters"].get<double>(), boosters / 2, 1e-3) << n;
        EXPECT_EQ(level["offers"], offers) << n;
        ASSERT_EQ(scores.size(), 2u) << n;
        for (int i = 0; i < 2; ++i) {
            const auto& run = level["perSeed"][i];
            if (scores[i] < 0) EXPECT_TRUE(run["score"].is_null()) << n;
            else EXPECT_EQ(run["score"], scores[i]) << n;
        }
    }
    // The kept dumps are the runs' own: one run again gives the same dump.
    ASSERT_EQ(Play(dir, "again", 2, 2, " 0.5"), 0);
    std::ifstream kept(dumps / "level2-seed2.json");
    std::string keptText((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(dir.Read("again/dump.json"), keptText);
}

// The page's difficulty from the three skills' reports: the share of runs lost, its mean
// over neighbours, boss levels from their boards, and the boss whose next level is harder.
TEST(Autoplay, TheReportPageWorksOutDifficultyFromTheThreeSkills) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "level-report");
    // Wins of levels 9, 10 (a boss board) and 11 in two seeds each.
    const std::map<std::string, std::vector<int>> wins = {{"expert", {2, 2, 2}}, {"player", {2, 1, 0}}, {"new-player", {1, 0, 0}}};
    for (const auto& [name, w] : wins) {
        nlohmann::json r = {{"skill", 0.5}, {"seeds", 2}, {"seconds", 300}, {"levels", nlohmann::json::array()}};
        for (int i = 0; i < 3; ++i)
            r["levels"].push_back({{"level", 9 + i}, {"runs", 2}, {"wins", w[i]}, {"winRate", w[i] / 2.0}, {"timeouts", 0},
                                   {"stars", 1.0}, {"seconds", 60.0}, {"fallen", 1.0}, {"boosters", 0.0}});
        std::ofstream(dir.path() / "level-report" / (name + ".json")) << r.dump();
    }
    ASSERT_EQ(Shell("python3 " + Quote(kRoot + "/tools/make-level-report") + " --page-only --out-dir " + Quote(dir.path()) +
                    " >/dev/null 2>&1"),
              0);
    auto rows = ReadJson(dir.path() / "level-report" / "difficulty.json")["levels"];
    ASSERT_EQ(rows.size(), 3u);
    const double lost[] = {1 / 6.0, 3 / 6.0, 4 / 6.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]["level"], 9 + i);
        EXPECT_EQ(rows[i]["boss"], i == 1) << 9 + i;
        EXPECT_NEAR(rows[i]["difficulty"].get<double>(), lost[i], 1e-3) << 9 + i;
        EXPECT_NEAR(rows[i]["trend"].get<double>(), (lost[0] + lost[1] + lost[2]) / 3, 1e-3) << 9 + i;
    }
    std::string page = dir.Read("level-report.md");
    EXPECT_NE(page.find("Boss levels the level after is not easier than: 10."), std::string::npos) << page;
    EXPECT_NE(page.find("| 1 to 10 | 0.33 |"), std::string::npos) << page;
    EXPECT_NE(page.find("| 10 (boss) | 0.50 |"), std::string::npos) << page;
}

// The star aims, level by level: the expert three stars in most of its wins, the player in
// a quarter to a half, the new player in 10 % or fewer (a level it never wins meets that).
TEST(Autoplay, TheReportPageCountsTheLevelsThatMeetEachStarAim) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "level-report");
    // Per level and skill, the stars of four runs; 0 is a loss.
    const std::map<std::string, std::vector<std::vector<int>>> runs = {
        {"expert", {{3, 3, 3, 2}, {3, 3, 2, 2}, {3, 3, 3, 3}}},
        {"player", {{3, 2, 2, 2}, {3, 3, 3, 2}, {3, 2, 1, 0}}},
        {"new-player", {{2, 1, 0, 0}, {3, 1, 1, 1}, {0, 0, 0, 0}}}};
    for (const auto& [name, levels] : runs) {
        nlohmann::json r = {{"skill", 0.5}, {"seeds", 4}, {"seconds", 300}, {"levels", nlohmann::json::array()}};
        for (size_t i = 0; i < levels.size(); ++i) {
            nlohmann::json seeds = nlohmann::json::array();
            int wins = 0;
            for (int stars : levels[i]) {
                seeds.push_back({{"won", stars > 0}, {"stars", stars}, {"score", 1000 * stars}});
                wins += stars > 0;
            }
            r["levels"].push_back({{"level", 1 + i}, {"runs", 4}, {"wins", wins}, {"winRate", wins / 4.0},
                                   {"timeouts", 0}, {"stars", 1.0}, {"seconds", 60.0}, {"fallen", 0.0},
                                   {"boosters", 0.0}, {"perSeed", seeds}});
        }
        std::ofstream(dir.path() / "level-report" / (name + ".json")) << r.dump();
    }
    ASSERT_EQ(Shell("python3 " + Quote(kRoot + "/tools/make-level-report") + " --page-only --keep-before --out-dir " +
                    Quote(dir.path()) + " >/dev/null 2>&1"),
              0);
    auto aims = ReadJson(dir.path() / "level-report" / "stars-aims.json");
    // Expert 3/4, 2/4 (not most), 4/4; player 1/4, 3/4 (too many), 1/3; new player 0/2,
    // 1/4 (too many), no win.
    EXPECT_EQ(aims["levels"], 3);
    EXPECT_EQ(aims["met"]["expert"], 2);
    EXPECT_EQ(aims["met"]["player"], 2);
    EXPECT_EQ(aims["met"]["new-player"], 2);
    EXPECT_EQ(aims["met"]["all"], 2) << "levels 1 and 3";
    EXPECT_NEAR(aims["perLevel"][2]["player"].get<double>(), 1 / 3.0, 1e-3);
    EXPECT_TRUE(aims["perLevel"][2]["new-player"].is_null());
    // The page sets the counts beside the report it replaced (here the same one).
    std::string page = dir.Read("level-report.md");
    EXPECT_NE(page.find("| the player in a quarter to a half | 2 | 2 |"), std::string::npos) << page;
    EXPECT_NE(page.find(" | 50 / 75 / 25 % |"), std::string::npos) << page;
}

// A report of level 1's winning scores at the three skills (eight, eight and two wins),
// with, when asked, a loss of a high score after each skill's wins.
void WriteStarReport(testsupport::TempDir& dir, bool withALoss) {
    const std::map<std::string, std::vector<int>> scores = {
        {"expert", {30000, 32000, 34000, 36000, 38000, 40000, 42000, 44000}},
        {"player", {20000, 22000, 24000, 26000, 28000, 30000, 32000, 34000}},
        {"new-player", {18000, 21000}}};
    for (const auto& [name, list] : scores) {
        nlohmann::json runs = nlohmann::json::array();
        for (size_t i = 0; i < list.size(); ++i) runs.push_back({{"seed", i + 1}, {"won", true}, {"score", list[i]}});
        if (withALoss) runs.push_back({{"seed", list.size() + 1}, {"won", false}, {"score", 99000}});
        dir.Write("report/" + name + ".json", nlohmann::json{{"levels", {{{"level", 1}, {"perSeed", runs}}}}}.dump());
    }
}

// Star scores from a report's winning scores: one star for any win, two for 3 in 4 of the
// player's wins, three nearest the aims (most of the expert's wins, a quarter to a half of
// the player's, few of the new player's); the level file keeps its layout and comment.
TEST(Autoplay, StarScoresAreSetFromTheReportsScores) {
    testsupport::TempDir dir;
    WriteStarReport(dir, true);  // a loss counts for nothing
    const std::string level = "{\n  \"format\": 1,\n  \"comment\": \"kept\",\n  \"paths\": \"Path_Serpentine\",\n  \"score\": 2000\n}\n";
    dir.Write("content/levels/Level_1.json", level);
    ASSERT_EQ(Shell("python3 " + Quote(kRoot + "/tools/set-star-targets") + " --report-dir " + Quote(dir.path() / "report") +
                    " --content-dir " + Quote(dir.path() / "content") + " >/dev/null 2>&1"),
              0);
    EXPECT_EQ(dir.Read("content/levels/Level_1.json"),
              "{\n  \"format\": 1,\n  \"comment\": \"kept\",\n  \"paths\": \"Path_Serpentine\",\n  \"score\": 34000,\n"
              "  \"stars\": [12000, 24000, 30000]\n}\n");
    // Run again on the file it wrote: the stars are replaced, not added twice.
    ASSERT_EQ(Shell("python3 " + Quote(kRoot + "/tools/set-star-targets") + " --report-dir " + Quote(dir.path() / "report") +
                    " --content-dir " + Quote(dir.path() / "content") + " >/dev/null 2>&1"),
              0);
    EXPECT_EQ(ReadJson(dir.path() / "content/levels/Level_1.json")["stars"], nlohmann::json::parse("[12000, 24000, 30000]"));
}

// A boss level's stars sit above the boss's death bonus, read from the game's table of
// scores: with a bonus of 30000 two stars move above it (by 0.15, rounded up to two
// figures: 35000), three stars 0.15 of the bar above that, and the bar past three.
TEST(Autoplay, StarScoresOfABossLevelReadTheDeathBonusFromTheScoresTable) {
    testsupport::TempDir dir;
    WriteStarReport(dir, false);
    dir.Write("content/templates/bosses.json", R"({"format": 1, "templates": {"Quad_Test": {"components": []}}})");
    const auto run = [&](const std::string& header) {
        dir.Write("content/levels/Level_1.json", "{\n  \"format\": 1,\n  \"quad\": \"Quad_Test\",\n  \"score\": 2000\n}\n");
        dir.Write("Scores.h", header);
        return Shell("python3 " + Quote(kRoot + "/tools/set-star-targets") + " --report-dir " + Quote(dir.path() / "report") +
                     " --content-dir " + Quote(dir.path() / "content") + " --scores " + Quote(dir.path() / "Scores.h") +
                     " >/dev/null 2>&1");
    };
    ASSERT_EQ(run("struct Scores {\n    static constexpr int BOSS_DEATH = 30000;\n};\n"), 0);
    auto level = ReadJson(dir.path() / "content/levels/Level_1.json");
    EXPECT_EQ(level["stars"], nlohmann::json::parse("[12000, 35000, 41000]"));
    EXPECT_EQ(level["score"], 46000);
    // A table with no death bonus is an error, and the level is left as it was.
    EXPECT_NE(run("struct Scores {};\n"), 0);
    EXPECT_FALSE(ReadJson(dir.path() / "content/levels/Level_1.json").contains("stars"));
}

}  // namespace
