/*
 * Writes small JSON files into a temporary directory, runs an engine on it and checks what
 * LoadLevel makes of each level: an Attacks record, or a ContentError whose text is compared. Path
 * templates are written and loaded once, when the fixture boots, while the level file is rewritten
 * again and again and read afresh by the same engine. The fixture turns a thrown error into a
 * string, so tables of bad levels can run in a plain loop. CheckLevels covers a whole directory
 * and returns its problems as a list, which the closing test compares with what loading reports.
 * One test leaves the temporary directory aside and reads the game's own levels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "core/LevelLoader.h"
#include "core/ListBalls.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using core::Attacks;
using core::LoadLevel;
using platform::ContentError;
using testsupport::TempDir;

namespace {
// Good and bad path sets side by side; the bad ones do no harm until a level names them. Hollow's
// second PathNodes has no nodes field at all. OnePlace ends with a two-number node whose z counts
// as 0, so its three nodes fall on one place. Edge sits exactly on the limits, 10 in x and y and
// 0.26 in z. Emptied takes TwoPaths and overrides the nodes with an empty list; Extended adds a
// path to OnePath's one, which makes two. Board has no path components and serves as a quad name.
const char* kPathSets = R"({"format": 1, "templates": {
  "OnePath": {"tag": "Paths", "components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 0, 0], [1, 0, 0]]}]},
  "TwoPaths": {"components": [{"type": "Paths"},
                              {"type": "PathNodes", "nodes": [[0, 0, 0], [1, 0, 0]]},
                              {"type": "PathNodes", "nodes": [[0, 1, 0], [1, 1, 0]]}]},
  "Hollow": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 0, 0], [1, 0, 0]]}, {"type": "PathNodes"}]},
  "OneNode": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 5.4, 0]]}]},
  "OnePlace": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[1, 2, 0], [1, 2, 0], [1, 2]]}]},
  "Far": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 0, 0], [3.4e38, 0, 0], [1, 0, 0]]}]},
  "Wide": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 0, 0], [0, -10.5, 0]]}]},
  "Deep": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 0, 0], [1, 0, 0.3]]}]},
  "Edge": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[-10, 10, -0.26], [10, -10, 0.26]]}]},
  "Emptied": {"template": "TwoPaths", "override": {"PathNodes": {"nodes": []}}},
  "Extended": {"template": "OnePath", "components": [{"type": "PathNodes", "nodes": [[0, 2, 0], [1, 2, 0]]}]},
  "Board": {"tag": "Quad"}
}})";

// Tests call Boot() before Error() or any use of the engine, since the pointer starts out null.
struct LevelLoaderTest : ::testing::Test {
    TempDir dir;
    // Declared after dir, so it is destroyed first, while the directory it reads from still
    // exists.
    std::unique_ptr<platform::Engine> engine;
    // Level files may be written before or after this call, but the path sets must be on disk
    // before the engine starts, as that is when templates are loaded.
    void Boot() {
        dir.Write("templates/paths.json", kPathSets);
        // Ends a previous engine before the next one is built; plain assignment would build the
        // new one while the old was still alive.
        engine.reset();
        engine = support::StartGameEngine({.contentDir = dir.path(), .echoLog = false});
    }
    // Gives the error text of loading a level, or a marker when it loads, so success and failure
    // are both checked with one string comparison. Only ContentError is caught: another kind of
    // exception leaves this method and fails the test.
    std::string Error(int level = 1) {
        try {
            LoadLevel(engine->content(), level);
        } catch (const ContentError& e) {
            // The return type is std::string, so the text is copied before the exception that owns
            // it is gone.
            return e.what();
        }
        return "(loaded)";
    }
};
}  // namespace

// A level needs just format and paths. What it leaves out must come out as in a freshly built
// record, so the reader may not write zeros over fields it does not find.
TEST_F(LevelLoaderTest, MissingFieldsTakeTheRecordDefaults) {
    dir.Write("levels/Level_1.json", R"({"format": 1, "paths": "OnePath"})");
    Boot();
    Attacks a = LoadLevel(engine->content(), 1);
    EXPECT_FLOAT_EQ(a.speed, 0.5f);
    // The default count also has to agree with the path set: 1 fits OnePath, whereas a set of two
    // paths needs numPaths written out.
    EXPECT_EQ(a.numPaths, 1);
    EXPECT_EQ(a.maxSameBalls, 4);
    EXPECT_EQ(a.sameBallCoef, 200);
    EXPECT_EQ(a.numColors, 5);
    EXPECT_EQ(a.itemConfig.maxItems, 5);
    EXPECT_FLOAT_EQ(a.itemConfig.randomCoef, 30);
    EXPECT_EQ(a.itemConfig.minExplodeBalls, 4);
    EXPECT_FLOAT_EQ(a.itemConfig.gapTime, 11);
    EXPECT_TRUE(a.attacks.empty());
    EXPECT_EQ(a.shooterType, core::BallShooterDefs::Type::Rotate);
    EXPECT_FALSE(a.cannonPosition.has_value());
    EXPECT_TRUE(a.quad.empty());
    EXPECT_EQ(a.paths.name, "OnePath");
    EXPECT_EQ(a.score, 2000);
}

// Template names and path sets come from the loaded templates; before the load there are
// none to check against, and the reader says so rather than call every name unknown.
TEST_F(LevelLoaderTest, LevelsAreReadAgainstTheLoadedTemplates) {
    // Boot() is of no use here, because it returns an engine whose templates are already loaded.
    // The files are written by hand and a bare engine is built, to get at the moment before
    // Load().
    dir.Write("templates/paths.json", kPathSets);
    dir.Write("levels/Level_1.json", R"({"format": 1, "paths": "OnePath"})");
    platform::Engine unloaded({.contentDir = dir.path(), .echoLog = false});
    // The types are registered by hand, ahead of Load(), since the templates name component types
    // such as PathNodes.
    app::RegisterGameTypes(unloaded.registry());
    try {
        LoadLevel(unloaded.content(), 1);
        // Without this a load that succeeds too early would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "read before the templates were loaded";
    } catch (const ContentError& e) {
        // The message names the file but no line, as the trouble lies in the order of calls and
        // not in a value of the file.
        EXPECT_STREQ(e.what(), "levels/Level_1.json: cannot be read before the templates are loaded");
    }
    // The same engine and the same file work once the templates are in, so the refused read has
    // left nothing behind that blocks a later one.
    unloaded.content().Load();
    EXPECT_EQ(LoadLevel(unloaded.content(), 1).paths.name, "OnePath");
}

TEST_F(LevelLoaderTest, EveryFieldIsRead) {
    // Each number here differs from its default, for example speed 1.25 against 0.5 and gapTime 3
    // against 11, so a field that is skipped cannot pass by luck. The comment field is accepted
    // and ignored, unlike other names the reader does not know, which are errors.
    dir.Write("levels/Level_4.json", R"({"format": 1, "speed": 1.25, "numPaths": 2, "maxSameBalls": 3,
      "sameBallCoef": 150, "numColors": 3, "itemConfig": {"maxItems": 7, "randomCoef": 12.5, "minExplodeBalls": 6, "gapTime": 3},
      "attacks": [{"listBalls": "1 ni2", "delay": 1.5},
                  {"ballFrom": 3, "ballTo": 9, "numHidden": 1, "numBlack": 2, "numGhost": 3}],
      "shooterType": "Left", "cannonPosition": [0.5, -4.8, 0], "quad": "Board", "paths": "TwoPaths", "score": 4100,
      "comment": "designers may leave notes"})");
    Boot();
    Attacks a = LoadLevel(engine->content(), 4);
    EXPECT_FLOAT_EQ(a.speed, 1.25f);
    EXPECT_EQ(a.numPaths, 2);
    EXPECT_EQ(a.maxSameBalls, 3);
    EXPECT_EQ(a.sameBallCoef, 150);
    EXPECT_EQ(a.numColors, 3);
    EXPECT_EQ(a.itemConfig.maxItems, 7);
    EXPECT_FLOAT_EQ(a.itemConfig.randomCoef, 12.5f);
    EXPECT_EQ(a.itemConfig.minExplodeBalls, 6);
    EXPECT_FLOAT_EQ(a.itemConfig.gapTime, 3);
    ASSERT_EQ(a.attacks.size(), 2u);
    EXPECT_EQ(a.attacks[0].listBalls, "1 ni2");
    EXPECT_FLOAT_EQ(a.attacks[0].delay, 1.5f);
    // The ball list decides the kind of wave: the wave with listBalls is fixed, and the one
    // without it is random and takes its size from ballFrom and ballTo.
    EXPECT_FALSE(a.attacks[0].IsRandom());
    EXPECT_TRUE(a.attacks[1].IsRandom());
    EXPECT_EQ(a.attacks[1].ballFrom, 3);
    EXPECT_EQ(a.attacks[1].ballTo, 9);
    EXPECT_EQ(a.attacks[1].numHidden, 1);
    EXPECT_EQ(a.attacks[1].numBlack, 2);
    EXPECT_EQ(a.attacks[1].numGhost, 3);
    EXPECT_EQ(a.shooterType, core::BallShooterDefs::Type::Left);
    ASSERT_TRUE(a.cannonPosition.has_value());
    EXPECT_EQ(*a.cannonPosition, platform::Vector3(0.5f, -4.8f, 0));
    EXPECT_EQ(a.quad.name, "Board");
    EXPECT_EQ(a.score, 4100);
    EXPECT_TRUE(a.stars.empty()) << "no targets of its own: the bar's marks stand";

    // The top target may equal the score: 4100 lies right on the end of the bar, and 4101 would be
    // refused.
    dir.Write("levels/Level_4.json", R"({"format": 1, "paths": "OnePath", "score": 4100, "stars": [700, 2300, 4100]})");
    EXPECT_EQ(LoadLevel(engine->content(), 4).stars, (std::vector<int>{700, 2300, 4100}));
    // The shooter can be given by name, as above, or by number: 4 is Right, counting from Rotate
    // at 0.
    dir.Write("levels/Level_4.json", R"({"format": 1, "paths": "OnePath", "shooterType": 4})");
    EXPECT_EQ(LoadLevel(engine->content(), 4).shooterType, core::BallShooterDefs::Type::Right);
}

// The texts are compared whole, so rewording a message or adding a level field, which lengthens
// the list shown for unknown fields, means changing the rows here too.
TEST_F(LevelLoaderTest, ProblemsNameFileWaveAndField) {
    Boot();
    struct Case {
        std::string body;  // the level's fields after "format"
        std::string error;
    };
    const std::string f = "levels/Level_1.json:1: ";
    // Waves and paths are counted from 0, so attacks[2] is the third wave. Where a row is about
    // something other than the count, numPaths is set to suit the path set: Hollow and Emptied
    // give 2, so a mismatch cannot be what is reported. TwoPaths without numPaths fails because
    // the default of 1 is held against its 2 paths. With numPaths 3 the range is reported and not
    // the mismatch with OnePath. Equal star scores, 1500 and 1500, do not count as rising.
    const Case cases[] = {
        {R"("speed": "fast", "paths": "OnePath")", f + "speed: expected a number, found a string \"fast\""},
        {R"("paths": "OnePath", "attacks": [{"ballFrom": 1, "ballTo": 2}, {"ballFrom": 1, "ballTo": "many"}])",
         f + "attacks[1].ballTo: expected an integer, found a string \"many\""},
        {R"("paths": "OnePath", "itemConfig": {"gapTime": true})",
         f + "itemConfig.gapTime: expected a number, found a boolean true"},
        {R"("paths": "OnePath", "sped": 1)",
         f + "sped: unknown field (fields: format, speed, numPaths, maxSameBalls, sameBallCoef, numColors, itemConfig, attacks, "
             "shooterType, cannonPosition, quad, paths, score, stars)"},
        {R"("paths": "OnePath", "attacks": [{"listBalls": "1", "numGhosts": 2}])",
         f + "attacks[0].numGhosts: unknown field (fields: listBalls, ballFrom, ballTo, delay, numHidden, numBlack, "
             "numGhost)"},
        {R"("paths": "OnePath", "numPaths": 2)", f + "numPaths: 2, but path set \"OnePath\" has 1 path"},
        {R"("paths": "TwoPaths")", f + "numPaths: 1, but path set \"TwoPaths\" has 2 paths"},
        {R"("paths": "Hollow", "numPaths": 2)", f + "paths: path 1 of \"Hollow\" has no nodes"},
        // A path needs two places: balls roll from its first point to its hole.
        {R"("paths": "OneNode")", f + "paths: path 0 of \"OneNode\" has fewer than two distinct points (1 node)"},
        {R"("paths": "OnePlace")",
         f + "paths: path 0 of \"OnePlace\" has fewer than two distinct points (3 nodes, all at one place)"},
        {R"("paths": "Far")", f + "paths: path 0 of \"Far\" has a node off the board (x and y -10 to 10) at (3.4e+38, 0, 0)"},
        {R"("paths": "Wide")", f + "paths: path 0 of \"Wide\" has a node off the board (x and y -10 to 10) at (0, -10.5, 0)"},
        {R"("paths": "Deep")",
         f + "paths: path 0 of \"Deep\" has a node off the board's plane (z -0.26 to 0.26) at (1, 0, 0.3)"},
        {R"("paths": "OnePath", "shooterType": 5)",
         f + "shooterType: 5 is out of range (Rotate 0, Up 1, Down 2, Left 3, Right 4)"},
        {R"("paths": "OnePath", "shooterType": "Sideways")", f + "shooterType: unknown name \"Sideways\""},
        {R"("paths": "OnePath", "attacks": [{"listBalls": "1 2"}, {"ballFrom": 2, "ballTo": 3}, {"listBalls": "1 ix 2"}])",
         f + "attacks[2].listBalls: token \"ix\" has no ice count digit after \"i\""},
        {R"("paths": "OnePath", "quad": "Board_Nope")", f + "quad: unknown template \"Board_Nope\""},
        {R"("paths": "Paths_Nope")", f + "paths: unknown template \"Paths_Nope\""},
        {R"("quad": "Board")", f + "paths: missing: a level needs a path set template"},
        {R"("paths": "OnePath", "numPaths": 3)", f + "numPaths: 3 is out of range (1 to 2)"},
        {R"("paths": "OnePath", "numColors": 1)", f + "numColors: 1 is out of range (2 to 5)"},
        {R"("paths": "OnePath", "numColors": 6)", f + "numColors: 6 is out of range (2 to 5)"},
        {R"("paths": "OnePath", "attacks": [{"ballFrom": 5, "ballTo": 4}])", f + "attacks[0].ballTo: is smaller than ballFrom"},
        {R"("paths": "OnePath", "attacks": [{}])", f + "attacks[0].ballFrom: a random wave needs at least 1 ball"},
        {R"("paths": "OnePath", "attacks": {"listBalls": "1"})", f + "attacks: expected an array of waves, found an object"},
        {R"("paths": "OnePath", "cannonPosition": "left")", f + "cannonPosition: expected [x, y, z], found a string \"left\""},
        // Path sets built from other templates count the paths building gives them.
        {R"("paths": "Emptied", "numPaths": 2)", f + "paths: path 0 of \"Emptied\" has no nodes"},
        {R"("paths": "Extended")", f + "numPaths: 1, but path set \"Extended\" has 2 paths"},
        // Star targets: one score per star, rising, on the bar.
        {R"("paths": "OnePath", "score": 3000, "stars": [500, 1500])",
         f + "stars: expected 3 scores (one, two and three stars), found 2"},
        {R"("paths": "OnePath", "score": 3000, "stars": [0, 1500, 2500])", f + "stars: the one-star score 0 must be at least 1"},
        {R"("paths": "OnePath", "score": 3000, "stars": [500, 1500, 1500])", f + "stars: the scores must rise from one star to three"},
        {R"("paths": "OnePath", "score": 3000, "stars": [1500, 500, 2500])", f + "stars: the scores must rise from one star to three"},
        {R"("paths": "OnePath", "score": 3000, "stars": [500, 1500, 3001])",
         f + "stars: the three-star score 3001 lies beyond the bar's end (score 3000)"},
        {R"("paths": "OnePath", "stars": [100, 200, 1500.5])", f + "stars: expected an integer, found a number 1500.5"},
        {R"("paths": "OnePath", "stars": 1500)", f + "stars: expected an array of scores, found an integer 1500"},
    };
    for (const auto& c : cases) {
        // Each row overwrites the same file. No new boot is needed, since the level is read from
        // disk at each load.
        dir.Write("levels/Level_1.json", "{\"format\": 1, " + c.body + "}");
        EXPECT_EQ(Error(), c.error) << c.body;
    }
    // This one stands outside the table because the loop puts a format in front of each body.
    dir.Write("levels/Level_1.json", R"({"paths": "OnePath"})");
    EXPECT_EQ(Error(), f + "format: missing (the current format is 1)");
    // Extended failed in the table for its count alone: with numPaths 2 the same set loads.
    dir.Write("levels/Level_1.json", R"({"format": 1, "paths": "Extended", "numPaths": 2})");
    EXPECT_EQ(Error(), "(loaded)");
    dir.Write("levels/Level_1.json", "{\"format\": 1,\n \"speed\": }");
    EXPECT_EQ(Error().rfind("levels/Level_1.json:2:", 0), 0u) << Error();
    // A level without a file is reported by the name it would have, with no line. Level 0 gets the
    // same answer, as levels count from 1.
    EXPECT_EQ(Error(2), "levels/Level_2.json: there is no level 2");
    EXPECT_EQ(Error(0), "levels/Level_0.json: there is no level 0");
}

// Oversized numbers, strings, nestings and counts must end as ordinary ContentErrors, and the
// message must stay short however long the value is.
TEST_F(LevelLoaderTest, HostileValuesAreProblemsWithShortMessages) {
    Boot();
    const std::string f = "levels/Level_1.json:1: ";
    const std::string huge(100000, 'x');
    // 5000 arrays inside one another, far past the limit of 64. The row puts them in the comment
    // field, whose content is otherwise ignored, so the depth limit holds there too.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "[";
    for (int i = 0; i < 5000; ++i) deep += "]";
    // Sixty arrays plus the level object around them make 61 levels, still under 64. The value
    // therefore passes the depth limit and is refused for its type.
    std::string nested60 = std::string(60, '[') + std::string(60, ']');
    // One ball more than a wave may hold; the space goes in front of each ball but the first.
    std::string balls501;
    for (int i = 0; i < 501; ++i) balls501 += i ? " 1" : "1";
    // One wave more than the 100 a level may have, joined by commas in the same way.
    std::string waves101;
    for (int i = 0; i < 101; ++i) waves101 += i ? ", {\"listBalls\": \"1\"}" : "{\"listBalls\": \"1\"}";
    struct Case {
        std::string body;  // the level's fields after "format"
        std::string error;
    };
    // Numbers fail at two stages. 1e400 is too big for a double, so the parser stops at column 28,
    // the number's last character; 1e300 fits a double but not a float, and 3000000000 does not
    // fit an int, so the field is named instead. Long text is cut at two lengths: a quoted value
    // shows 40 characters, an opening quote, 36 letters and three dots, and a field or template
    // name shows 60, made of 57 letters and three dots.
    const Case cases[] = {
        {R"("speed": 1e400, "paths": "OnePath")", "levels/Level_1.json:1:28: number overflow parsing '1e400'"},
        {R"("speed": 1e300, "paths": "OnePath")",
         f + "speed: 1e+300 is out of range (-3.4028234663852886e+38 to 3.4028234663852886e+38)"},
        {R"("score": 3000000000, "paths": "OnePath")", f + "score: 3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"("paths": "OnePath", "cannonPosition": [0, 1e39])", f + "cannonPosition: 1e+39 is out of range "
                                                               "(-3.4028234663852886e+38 to 3.4028234663852886e+38)"},
        {R"("paths": "OnePath", "attacks": [{"ballFrom": 1, "ballTo": 2147483647}])",
         f + "attacks[0].ballTo: 2147483647 is more than a wave may hold (500)"},
        {R"("paths": "OnePath", "attacks": [{"ballFrom": 2000000000, "ballTo": 2000000000}])",
         f + "attacks[0].ballFrom: 2000000000 is more than a wave may hold (500)"},
        {R"("paths": "OnePath", "attacks": [{"ballFrom": 1, "ballTo": 2, "numBlack": 501}])",
         f + "attacks[0].numBlack: 501 is more than a wave may hold (500)"},
        {R"("paths": "OnePath", "attacks": [{"listBalls": ")" + balls501 + R"("}])",
         f + "attacks[0].listBalls: 501 balls is more than a wave may hold (500)"},
        {R"("paths": "OnePath", "attacks": [)" + waves101 + "]", f + "attacks: 101 waves is more than a level may have (100)"},
        {R"("paths": "OnePath", "comment": )" + deep, "levels/Level_1.json: values nest more than 64 levels deep"},
        {R"("paths": "OnePath", "speed": ")" + huge + "\"",
         f + "speed: expected a number, found a string \"" + std::string(36, 'x') + "..."},
        {R"("paths": "OnePath", "speed": )" + nested60,
         f + "speed: expected a number, found an array " + std::string(37, '[') + "..."},
        {R"("paths": "OnePath", ")" + huge + "\": 1", f + std::string(57, 'x') + "...: unknown field (fields: format, "
                                                        "speed, numPaths, maxSameBalls, sameBallCoef, numColors, itemConfig, attacks, "
                                                        "shooterType, cannonPosition, quad, paths, score, stars)"},
        {R"("paths": ")" + huge + "\"", f + "paths: unknown template \"" + std::string(57, 'x') + "...\""},
    };
    for (const auto& c : cases) {
        dir.Write("levels/Level_1.json", "{\"format\": 1, " + c.body + "}");
        // Some bodies run to 100000 characters, so a failure prints just the first 80.
        EXPECT_EQ(Error(), c.error) << c.body.substr(0, 80);
    }
    // The ranges in which a level plays.
    const Case ranges[] = {
        {R"("speed": 1e-10, "paths": "OnePath")", f + "speed: 1e-10 is out of range (0.05 to 4)"},
        {R"("speed": 1e-30, "paths": "OnePath")", f + "speed: 1e-30 is out of range (0.05 to 4)"},
        {R"("speed": 3.4e38, "paths": "OnePath")", f + "speed: 3.4e+38 is out of range (0.05 to 4)"},
        {R"("speed": 1e30, "paths": "OnePath")", f + "speed: 1e+30 is out of range (0.05 to 4)"},
        {R"("speed": 0, "paths": "OnePath")", f + "speed: 0 is out of range (0.05 to 4)"},
        {R"("speed": -0.5, "paths": "OnePath")", f + "speed: -0.5 is out of range (0.05 to 4)"},
        {R"("maxSameBalls": 0, "paths": "OnePath")", f + "maxSameBalls: 0 is out of range (1 to 500)"},
        {R"("maxSameBalls": 2147483647, "paths": "OnePath")", f + "maxSameBalls: 2147483647 is out of range (1 to 500)"},
        {R"("sameBallCoef": -1, "paths": "OnePath")", f + "sameBallCoef: -1 is out of range (0 to 10000)"},
        {R"("score": 0, "paths": "OnePath")", f + "score: 0 is out of range (1 to 10000000)"},
        {R"("paths": "OnePath", "itemConfig": {"maxItems": -1})", f + "itemConfig.maxItems: -1 is out of range (0 to 100)"},
        {R"("paths": "OnePath", "itemConfig": {"randomCoef": 1e30})",
         f + "itemConfig.randomCoef: 1e+30 is out of range (0 to 100)"},
        {R"("paths": "OnePath", "itemConfig": {"minExplodeBalls": 0})",
         f + "itemConfig.minExplodeBalls: 0 is out of range (1 to 500)"},
        {R"("paths": "OnePath", "itemConfig": {"gapTime": -1})", f + "itemConfig.gapTime: -1 is out of range (0 to 600)"},
        {R"("paths": "OnePath", "attacks": [{"listBalls": "1", "delay": 1e30}])",
         f + "attacks[0].delay: 1e+30 is out of range (0 to 60)"},
        {R"("paths": "OnePath", "attacks": [{"listBalls": "1", "delay": -0.5}])",
         f + "attacks[0].delay: -0.5 is out of range (0 to 60)"},
        {R"("paths": "OnePath", "cannonPosition": [0, 1e30])",
         f + "cannonPosition: (0, 1e+30, 0) is off the board (x and y -10 to 10)"},
        {R"("paths": "OnePath", "cannonPosition": [0, -4.8, 5])",
         f + "cannonPosition: (0, -4.8, 5) is off the board's plane (z -0.26 to 0.26)"},
    };
    // These numbers fit their types and are refused for the narrower range a level allows. A speed
    // of 3.4e38 still fits a float, so the message gives 0.05 to 4 and not the float limits seen
    // above. A cannon position of two numbers gets z 0, hence (0, 1e+30, 0) in its message.
    for (const auto& c : ranges) {
        dir.Write("levels/Level_1.json", "{\"format\": 1, " + c.body + "}");
        EXPECT_EQ(Error(), c.error) << c.body;
    }
    // The ends of every range still load.
    dir.Write("levels/Level_1.json", R"({"format": 1, "paths": "Edge", "speed": 0.05, "maxSameBalls": 1, "sameBallCoef": 0,
      "score": 1, "cannonPosition": [10, -10, 0.26], "itemConfig": {"maxItems": 100, "randomCoef": 100, "minExplodeBalls": 500,
      "gapTime": 600}, "attacks": [{"listBalls": "1", "delay": 60}]})");
    // The level's own numbers sit at their lower ends, such as speed 0.05 and score 1, and the
    // item settings and the delay at their upper ends. Edge and the cannon position add the
    // corners of the board.
    EXPECT_EQ(Error(), "(loaded)");
    dir.Write("levels/Level_1.json", R"({"format": 1, "paths": "OnePath", "speed": 4, "maxSameBalls": 500,
      "sameBallCoef": 10000, "score": 10000000, "itemConfig": {"maxItems": 0, "randomCoef": 0, "minExplodeBalls": 1,
      "gapTime": 0}, "attacks": [{"listBalls": "1", "delay": 0}]})");
    // The other way round: speed 4 and score 10000000 at the top, item settings and delay at the
    // bottom. Together the two files reach both ends of these ranges, so a bound that turns
    // exclusive shows up here.
    EXPECT_EQ(Error(), "(loaded)");
    // Within bounds, the largest counts still load.
    dir.Write("levels/Level_1.json",
              R"({"format": 1, "paths": "OnePath", "attacks": [{"ballFrom": 500, "ballTo": 500, "numGhost": 500}]})");
    // The wave and its ghosts are both at 500, so a count of special balls may equal the whole
    // wave.
    EXPECT_EQ(Error(), "(loaded)");
}

// Where loading throws a single error, the check goes on past a bad file and past the first
// problem in it. Level_1 is sound and adds nothing to the list.
TEST_F(LevelLoaderTest, CheckCollectsEveryProblemOfEveryFile) {
    dir.Write("levels/Level_1.json", R"({"format": 1, "paths": "OnePath", "attacks": [{"ballFrom": 2, "ballTo": 4}]})");
    dir.Write("levels/Level_3.json", R"({"format": 1, "paths": "OnePath", "numPaths": 2, "attacks": [{"listBalls": "3i"}]})");
    dir.Write("levels/Level_02.json", R"({"format": 1, "paths": "OnePath"})");
    Boot();
    // The order is pinned along with the texts: the bad file name, then both problems of Level_3,
    // then the gap. Level_02.json does not stand in for level 2 because of its leading zero, so
    // Level_2.json is still missing. The upper end of 3 comes from the highest properly named
    // level. In Level_3 the wave is reported before numPaths, although numPaths is written first.
    EXPECT_EQ(core::CheckLevels(engine->content()),
              (std::vector<std::string>{
                  "levels/Level_02.json: not a level file name (expected Level_<n>.json, n from 1)",
                  "levels/Level_3.json:1: attacks[0].listBalls: token \"3i\" has no ice count digit after \"i\"",
                  "levels/Level_3.json:1: numPaths: 2, but path set \"OnePath\" has 1 path",
                  "levels/Level_2.json: missing (levels run from 1 to 3 with no gaps)",
              }));
}

// Runs on the game's default content, without the fixture and its temporary directory.
TEST(ShippedLevels, EveryLevelLoadsAndItsWavesRead) {
    auto started = support::StartGameEngine();
    platform::Engine& engine = *started;
    // Comes before the loop because the loop counts from 1 to the number of files, which matches
    // the levels only if there are no gaps and no misnamed files.
    EXPECT_EQ(core::CheckLevels(engine.content()), std::vector<std::string>{});
    auto files = engine.content().List("levels");
    // Guards against an empty or cut-down directory, over which the loop would have little or
    // nothing to check.
    ASSERT_GE(files.size(), 12u);
    // Reading a ball list takes a source of random numbers; the fixed seed makes each run see the
    // same draws.
    platform::RandomSource random(1);
    for (int level = 1; level <= static_cast<int>(files.size()); ++level) {
        Attacks a = LoadLevel(engine.content(), level);
        EXPECT_FALSE(a.attacks.empty()) << level;
        // A level may leave out its quad, as the defaults test shows with an empty name. The
        // shipped ones may not.
        EXPECT_TRUE(engine.content().HasTemplate(a.quad.name)) << level;
        // Random waves have no list to read, so only the fixed ones go through the list parser.
        for (const auto& w : a.attacks)
            if (!w.IsRandom()) {
                // A list that passes the check could still yield no balls at all, and such a wave
                // is not accepted here.
                EXPECT_FALSE(core::ParseListBalls(w.listBalls, random).empty()) << level;
            }
    }
}

// A problem names the line its value starts on, or the line of the object that lacks the
// field, wherever the value sits in the file.
TEST_F(LevelLoaderTest, ProblemsNameTheLineOfTheValue) {
    Boot();
    // Unlike the tables above, a row holds the complete file, since its line breaks are what is
    // being tested.
    struct Case {
        std::string text;
        // A prefix is enough: it covers the line, the field and the start of the reason, and
        // leaves out long tails such as the list of known fields.
        std::string starts;  // the problem starts with this
    };
    // Ends before the line, which each row adds for itself.
    const std::string f = "levels/Level_1.json:";
    const Case cases[] = {
        {"{\"format\": 1, \"paths\": \"OnePath\",\n"
         " \"attacks\": [\n"
         "  {\"listBalls\": \"1\"},\n"
         "  {\"ballFrom\": 5,\n"
         "   \"ballTo\": 4}]}",
         f + "5: attacks[1].ballTo: is smaller than ballFrom"},
        // An element of an array that grew after it was read.
        {"{\"format\": 1, \"paths\": \"OnePath\",\n"
         " \"attacks\": [{\"listBalls\": \"1\"},\n"
         "  7,\n"
         "  {\"listBalls\": \"2\"}, {\"listBalls\": \"3\"}, {\"listBalls\": \"4\"}]}",
         f + "3: attacks[1]: expected a wave object, found an integer"},
        {"{\"format\": 1, \"paths\": \"OnePath\", \"attacks\": [{\n"
         "  \"listBalls\":\n"
         "    \"1 ix\"}]}",
         f + "3: attacks[0].listBalls: token \"ix\" has no ice count digit after \"i\""},
        // The character read after a number is a newline; the number's own line counts.
        {"{\"format\": 1, \"paths\": \"OnePath\",\n \"speed\": 1e300\n}", f + "2: speed: 1e+300 is out of range"},
        {"{\"format\": 1, \"paths\": \"OnePath\",\n"
         " \"itemConfig\": {\n"
         "  \"maxItems\": 2,\n"
         "  \"gapTime\": true}}",
         f + "4: itemConfig.gapTime: expected a number, found a boolean true"},
        {"{\"format\": 1,\n \"paths\": \"OnePath\",\n \"sped\": 1}", f + "3: sped: unknown field"},
        {"// a note\n/* two\n lines */ {\"format\": 1,\n \"paths\": \"Paths_Nope\"}",
         f + "4: paths: unknown template \"Paths_Nope\""},
        // A missing field: the object that lacks it.
        {"\n\n{\"format\": 1,\n \"paths\": \"TwoPaths\"}", f + "3: numPaths: 1, but path set \"TwoPaths\" has 2 paths"},
        {"{\"format\": 1,\n \"paths\": \"TwoPaths\",\n\n \"numPaths\": 1}", f + "4: numPaths: 1, but path set \"TwoPaths\" has 2 paths"},
    };
    for (const auto& c : cases) {
        dir.Write("levels/Level_1.json", c.text);
        std::string error = Error();
        // An error shorter than the expected start is simply compared as it is, since substr stops
        // at the end of the text.
        EXPECT_EQ(error.substr(0, c.starts.size()), c.starts) << c.text;
        // The check reads the whole directory, but Level_1.json is the only level in it, so the
        // list should hold just this row's problem.
        std::vector<std::string> problems = core::CheckLevels(engine->content());
        // ASSERT is needed because the next line reads problems[0], which an empty list does not
        // have. A failure here ends the test and leaves the remaining rows unread.
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0], error) << "the check says what loading says";
    }
}
