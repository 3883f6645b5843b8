// What --check-levels asks of a level beyond reading: the launcher reaches every part of
// every path, no path comes near the launcher, a boss hurt by marbles is in sight somewhere
// it goes, listed colours are the level's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/LevelLoader.h"
#include "core/ListBalls.h"
#include "level/Guide.h"
#include "level/MainController.h"
#include "level/LevelFairness.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {

// The fixtures of tests/data/fairness over the shipped templates.
struct Fixtures {
    platform::Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR,
                             .overrideContentDir = MARBLECHAIN_TEST_DATA "/fairness",
                             .seed = 1,
                             .echoLog = false}};
    Fixtures() { support::StartGame(engine); }

    // A read problem is reported with EXPECT, so the fairness check still runs and its list comes
    // back. A clean read is what lets a caller take the returned list as fairness problems alone.
    std::vector<std::string> Problems(const std::string& name) {
        platform::JsonFile file = engine.content().ReadJsonFile("levels/" + name + ".json");
        std::vector<std::string> read;
        core::Attacks level = core::ReadLevel(engine.content(), file, read);
        EXPECT_EQ(read, std::vector<std::string>{}) << name << " must read without problems";
        return level::CheckFairness(engine.content(), file, level);
    }
};

}  // namespace

TEST(LevelFairness, GoodFixturesHaveNoProblems) {
    Fixtures f;
    for (const char* name : {"rotate_clear", "up_clear", "left_clear", "colours_within", "twin_clear", "boss_seen",
                             "boss_glides", "counter_boss_hidden"})
        EXPECT_EQ(f.Problems(name), std::vector<std::string>{}) << name;
}

TEST(LevelFairness, BadFixturesNameTheirFieldAndWhere) {
    Fixtures f;
    struct Case {
        const char* name;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"off_board", {"levels/off_board.json:6: paths: path 0 of \"Fair_Wide\" runs off the board at (3.30, 2.00): "
                       "the launcher cannot reach a marble there"}},
        {"near_launcher", {"levels/near_launcher.json:5: cannonPosition: path 0 of \"Fair_Low\" passes 0.80 from the "
                           "launcher at (0.00, -4.80), at (-0.04, -4.00) (keep 1.26)"}},
        {"scene_launcher", {"levels/scene_launcher.json:5: paths: path 0 of \"Fair_Centre\" passes 0.04 from the launcher "
                            "at (0.00, 0.00), at (0.00, 0.04) (keep 1.26)"}},
        {"second_path", {"levels/second_path.json:6: cannonPosition: path 1 of \"Fair_Twin\" passes 0.78 from the launcher "
                         "at (0.00, -4.80), at (0.50, -4.20) (keep 1.26)"}},
        {"up_behind", {"levels/up_behind.json:5: shooterType: the Up launcher slides along its row through (0.00, 1.50) and "
                       "fires one way; path 0 of \"Fair_Line\" comes to (-1.93, 0.00), behind it (keep 1.26 ahead)"}},
        {"right_close", {"levels/right_close.json:5: shooterType: the Right launcher slides along its column through "
                         "(-2.50, 0.00) and fires one way; path 0 of \"Fair_Line\" comes to (-1.93, 0.00), 0.57 from it "
                         "(keep 1.26 ahead)"}},
        {"twin_hidden", {"levels/twin_hidden.json:7: paths: path 0 of \"Fair_Stack\": its last 3.00 before the hole lie "
                         "behind path 1: no straight shot reaches that chain's front past the other chain"}},
        {"boss_hidden", {"levels/boss_hidden.json:6: quad: the boss \"Boss\" of \"Fair_BossHidden\" stands behind the rows "
                         "everywhere it goes ((0.00, 3.00) first): no straight shot reaches it past the chains"}},
        {"boss_hops", {"levels/boss_hops.json:7: quad: the boss \"Boss\" of \"Fair_BossHops\" stands behind the rows "
                       "everywhere it goes ((-3.00, 3.00) first): no straight shot reaches it past the chains"}},
        // The top row of the HUD on the design screen and on a 4:3 tablet; taller phones move it up.
        {"under_hud", {"levels/under_hud.json:6: paths: path 0 of \"Fair_Top\" passes under the HUD's \"Score\" at "
                       "(-2.92, 5.50) on a 1.33:1 screen (keep its marbles clear of the screen's edges)",
                       "levels/under_hud.json:6: paths: path 0 of \"Fair_Top\" passes under the HUD's \"Score\" at "
                       "(-2.92, 5.50) on a 1.78:1 screen (keep its marbles clear of the screen's edges)"}},
        {"launcher_off", {"levels/launcher_off.json:5: cannonPosition: the launcher at (5.00, -4.80) is off the board"}},
        {"colour_beyond", {"levels/colour_beyond.json:7: attacks[1].listBalls: colour 4 is not one of the level's 3 "
                           "colours (numColors)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(f.Problems(c.name), c.problems) << c.name;
}

// The level check runs the fairness rules over every level that reads, and only those.
TEST(LevelFairness, CheckLevelsAddsFairnessOfLevelsThatRead) {
    testsupport::TempDir dir;
    dir.Write("templates/paths.json", R"({"format": 1, "templates": {
      "Low": {"tag": "Paths", "components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[-1, -4.5, 0], [1, -4.5, 0]]}]}
    }})");
    dir.Write("levels/Level_1.json", R"({"format": 1, "cannonPosition": [0, -4.8, 0], "paths": "Low"})");
    dir.Write("levels/Level_2.json", R"({"format": 1, "speed": 0, "cannonPosition": [0, -4.8, 0], "paths": "Low"})");
    auto engine = support::StartGameEngine({.contentDir = dir.path(), .echoLog = false});
    const std::vector<std::string> problems = level::CheckLevels(engine->content());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "levels/Level_2.json:1: speed: 0 is out of range (0.05 to 4)");
    EXPECT_EQ(problems[1].rfind("levels/Level_1.json:1: cannonPosition: path 0 of \"Low\" passes 0.30 from the launcher", 0), 0u)
        << problems[1];
}

// The play HUD where the screen shows it: on the screen's edges, so a taller phone moves the
// top row up the board and a tablet moves the corners out.
TEST(LevelFairness, PlayHudBoxesSitOnTheScreensEdges) {
    Fixtures f;
    struct Case {
        float aspect;
        level::HudBox rubies;
    };
    const Case cases[] = {
        {16.0f / 9.0f, {"Rubies", 0.98f, 5.76f, 2.16f, 6.24f}},  // the 720 x 1280 design
        {21.0f / 9.0f, {"Rubies", 0.98f, 7.76f, 2.16f, 8.24f}},  // 400 more canvas pixels of height
        {4.0f / 3.0f, {"Rubies", 2.18f, 5.76f, 3.36f, 6.24f}},   // 240 more of width
    };
    for (const Case& c : cases) {
        const auto boxes = level::PlayHudBoxes(f.engine.content(), c.aspect);
        auto it = std::find_if(boxes.begin(), boxes.end(), [](const level::HudBox& b) { return b.name == "Rubies"; });
        ASSERT_NE(it, boxes.end()) << c.aspect;
        EXPECT_NEAR(it->x0, c.rubies.x0, 1e-3f) << c.aspect;
        EXPECT_NEAR(it->y0, c.rubies.y0, 1e-3f) << c.aspect;
        EXPECT_NEAR(it->x1, c.rubies.x1, 1e-3f) << c.aspect;
        EXPECT_NEAR(it->y1, c.rubies.y1, 1e-3f) << c.aspect;
        // The footer's boosters come from their template, laid out along the bottom edge.
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const level::HudBox& b) { return b.name == "Boosters/Bomb"; }));
    }
    // A boss board's own life bar counts; its "Hurry!" in the middle of the screen does not.
    const auto boss = level::PlayHudBoxes(f.engine.content(), 16.0f / 9.0f, "Board_Rose_Boss100");
    EXPECT_TRUE(std::any_of(boss.begin(), boss.end(), [](const level::HudBox& b) { return b.name == "Board_Rose_Boss100/BossHud/Bar"; }));
    EXPECT_FALSE(std::any_of(boss.begin(), boss.end(), [](const level::HudBox& b) { return b.name.find("Hurry") != std::string::npos; }));
}

// The game loads a level through the same rules the check holds it to, and refuses it
// with the check's own words: a path the check refuses is never played.
TEST(LevelFairness, LoadingRefusesWhatTheCheckRefuses) {
    testsupport::TempDir dir;
    dir.Write("templates/paths.json", R"({"format": 1, "templates": {
      "Low": {"tag": "Paths", "components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[-1, -2.5, 0], [1, -2.5, 0]]}]},
      "Far": {"tag": "Paths", "components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[-1, 2, 0], [3.4e38, 2, 0]]}]},
      "Point": {"tag": "Paths", "components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 5.4, 0]]}]},
      "Outside": {"tag": "Paths", "components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[-1, 2, 0], [4, 2, 0]]}]}
    }})");
    const char* const sets[] = {"Far", "Point", "Outside", "Low"};
    for (int n = 1; n <= 4; ++n)
        dir.Write("levels/Level_" + std::to_string(n) + ".json", std::string(R"({"format": 1, "cannonPosition": [0, -4.8, 0], "paths": ")") +
                                                              sets[n - 1] + "\"}");
    auto engine = support::StartGameEngine({.contentDir = dir.path(), .echoLog = false});
    const std::vector<std::string> problems = level::CheckLevels(engine->content());
    for (int n = 1; n <= 3; ++n) {
        const std::string file = "levels/Level_" + std::to_string(n) + ".json:";
        std::string refused = "(loaded)";
        try {
            level::LoadLevel(engine->content(), n);
        } catch (const platform::ContentError& e) {
            refused = e.what();
        }
        auto it = std::find_if(problems.begin(), problems.end(), [&](const std::string& p) { return p.rfind(file, 0) == 0; });
        ASSERT_NE(it, problems.end()) << sets[n - 1] << " is refused by the check";
        EXPECT_EQ(refused, *it) << sets[n - 1];
    }
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(level::LoadLevel(engine->content(), 4).paths.name, "Low");
}

TEST(ShippedLevels, AreFair) {
    auto engine = support::StartGameEngine();
    EXPECT_EQ(level::CheckLevels(engine->content()), std::vector<std::string>{});
}

// A kind that has a hint panel first rolls in on the level that shows the panel: no ice
// before the ice hint, no time bomb before the time-bomb hint.
TEST(ShippedLevels, BringEachHintedKindInOnItsHintLevel) {
    auto engine = support::StartGameEngine();
    // Pairs a hint panel with a test that recognises its kind of marble. The lambdas capture
    // nothing, which is what lets them convert to the plain function pointer.
    struct Kind {
        level::Guide::Type hint;
        const char* what;
        bool (*in)(const core::BallToken&);
    };
    const std::vector<Kind> kinds = {
        {level::Guide::Type::bang, "ice", [](const core::BallToken& b) { return b.iceLayer > 0; }},
        {level::Guide::Type::bomtime, "time bomb",
         [](const core::BallToken& b) { return b.type == core::SphereDefs::Type::BombTime; }},
    };
    for (const Kind& kind : kinds) {
        // Zero stands for not found yet, which works because levels count from 1.
        int hintLevel = 0, firstUse = 0;
        // The scan ends at the first number without a file, so a gap in the numbering would hide
        // the levels after it.
        for (int n = 1; engine->content().Exists("levels/Level_" + std::to_string(n) + ".json"); ++n) {
            if (!hintLevel && level::MainController::HintFor(n).guideType == static_cast<int>(kind.hint)) hintLevel = n;
            // Once the first use is known, later levels are still visited for their hint but their
            // marble lists are no longer parsed.
            if (firstUse) continue;
            platform::JsonFile file = engine->content().ReadJsonFile("levels/Level_" + std::to_string(n) + ".json");
            std::vector<std::string> read;
            core::Attacks level = core::ReadLevel(engine->content(), file, read);
            // A new source with the same seed for each level keeps any random marbles in its lists
            // independent of the levels parsed before it.
            platform::RandomSource random(1);
            for (const core::Attack& a : level.attacks)
                for (const core::BallToken& b : core::ParseListBalls(a.listBalls, random, level.numColors))
                    if (kind.in(b)) firstUse = n;
        }
        // Without this check a kind with neither a hint nor a use would pass, as 0 equals 0 in the
        // comparison below.
        EXPECT_GT(hintLevel, 0) << kind.what;
        EXPECT_EQ(firstUse, hintLevel) << kind.what << " first rolls in on level " << firstUse;
    }
}
