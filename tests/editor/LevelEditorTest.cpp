// The level editor driven as a designer's finger and a script drive it: drag, tap, the
// buttons, the checker's marks, and the files Save leaves in the overlay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "core/LevelLoader.h"
#include "editor/LevelDraft.h"
#include "editor/LevelEditor.h"
#include "level/LevelFairness.h"
#include "level/MainController.h"
#include "meta/CPlayerPrefs.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/UIRectTransform.h"
#include "platform/Render.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/ProcessState.h"
#include "support/EditorSession.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

constexpr int kEditorScene = 3;
// The shipped levels run to 130: the editor's new level is the next one.
constexpr int kNewLevel = 131;

// A fresh folder for each game, made before the game that lives in it.
struct EditorFolder {
    testsupport::TempDir dir;
};

struct EditorGame : EditorFolder, support::EditorSession {
    explicit EditorGame(int level) : EditorSession(dir.path(), level) {}
    json Editor() { return Component("LevelEditor"); }
    json Node(int path, int node) { return Editor()["paths"][path][node]; }
    json Panel() { return Component("LevelPanel"); }
};

// The new level's path: a top row at y 4.4 from x -2.5 in steps of 0.5 (node 5 at x 0),
// turning at the right edge into a row at y 2.6.
TEST(LevelEditor, DraggedNodeIsSavedWhereItWasDroppedAndPassesTheChecker) {
    EditorGame game(kNewLevel);
    json before = game.Editor();
    ASSERT_EQ(before["new"], true);
    ASSERT_EQ(before["findings"].size(), 0u) << before["findings"].dump();
    EXPECT_EQ(game.Node(0, 5), json::array({0.0, 4.4}));

    game.Play("0 down 0 4.4\n0.1 move 0.2 4.2\n0.2 move 0.3 4.0\n0.3 up\n0.4 press Save\n");
    EXPECT_EQ(game.Node(0, 5), json::array({0.3, 4.0}));
    const json after = game.Editor();
    EXPECT_EQ(after["findings"].size(), 0u) << after["findings"].dump();
    EXPECT_EQ(after["said"], "Saved level 131");

    // The files in the overlay: the node where it was dropped, and every level fair.
    const json set = json::parse(game.dir.Read("overlay/templates/Path_Level_131.json"));
    const json& nodes = set["templates"]["Path_Level_131"]["components"][1]["nodes"];
    ASSERT_EQ(nodes.size(), 25u);
    EXPECT_EQ(nodes[5], json::array({0.3, 4.0, 0}));
    const json level = json::parse(game.dir.Read("overlay/levels/Level_131.json"));
    EXPECT_EQ(level["paths"], "Path_Level_131");

    platform::Engine fresh({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = game.dir.path() / "overlay",
                            .seed = 1, .echoLog = false});
    app::RegisterGameTypes(fresh.registry());
    EXPECT_EQ(fresh.content().Check(), std::vector<std::string>{});
    EXPECT_EQ(level::CheckLevels(fresh.content()), std::vector<std::string>{});
    EXPECT_EQ(core::LoadLevel(fresh.content(), kNewLevel).paths.name, "Path_Level_131");
}

TEST(LevelEditor, UnfairEditIsMarkedAndRefusedAndUndoRestores) {
    EditorGame game(kNewLevel);
    // Node 5 dropped 0.9 above the launcher at (0, -4.8).
    game.Play("0 down 0 4.4\n0.1 move 0 0\n0.2 move 0 -3.9\n0.3 up\n0.4 press Save\n");
    json e = game.Editor();
    ASSERT_EQ(e["findings"].size(), 1u) << e["findings"].dump();
    const json& f = e["findings"][0];
    EXPECT_EQ(f["path"], 0);
    EXPECT_EQ(f["node"], 5);
    EXPECT_EQ(f["field"], "cannonPosition");
    EXPECT_NE(f["message"].get<std::string>().find("from the launcher at (0.00, -4.80)"), std::string::npos) << f;
    EXPECT_EQ(e["said"], "Not saved: " + f["message"].get<std::string>());
    // The curve is marked from the node before to the node after.
    EXPECT_EQ(e["markedSegments"], json::parse(R"([{"path": 0, "fromNode": 4, "toNode": 6}])"));
    EXPECT_FALSE(std::filesystem::exists(game.dir.path() / "overlay/levels/Level_131.json"));
    EXPECT_FALSE(std::filesystem::exists(game.dir.path() / "overlay/templates/Path_Level_131.json"));

    game.Play("0 press Undo\n");
    e = game.Editor();
    EXPECT_EQ(game.Node(0, 5), json::array({0.0, 4.4}));
    EXPECT_EQ(e["findings"].size(), 0u);
    EXPECT_EQ(e["canRedo"], true);
    game.Play("0 press Redo\n");
    EXPECT_EQ(game.Node(0, 5), json::array({0.0, -3.9}));
    EXPECT_EQ(game.Editor()["findings"].size(), 1u);
}

TEST(LevelEditor, TapBetweenNodesAddsOneAndDeleteRemovesTheSelected) {
    EditorGame game(kNewLevel);
    game.Play("0 tap 0.25 4.45\n");
    json e = game.Editor();
    ASSERT_EQ(e["paths"][0].size(), 26u);
    EXPECT_EQ(e["paths"][0][6], json::array({0.25, 4.45}));
    EXPECT_EQ(e["selected"], json::array({0, 6}));
    // A tap far from the path adds nothing and lets go of the selection.
    game.Play("0 tap 0 -1\n");
    EXPECT_EQ(game.Editor()["paths"][0].size(), 26u);
    EXPECT_EQ(game.Editor()["selected"], json::array({-1, -1}));
    game.Play("0 tap 0.25 4.45\n0.2 press Delete\n");
    e = game.Editor();
    ASSERT_EQ(e["paths"][0].size(), 25u);
    EXPECT_EQ(e["paths"][0][6], json::array({0.5, 4.4}));
    game.Play("0 press Undo\n");
    EXPECT_EQ(game.Editor()["paths"][0].size(), 26u);
}

// A fingertip lands beside the handle it means: a press 0.35 below node 5 (a fingertip's
// half-width is 0.44 on this screen) drags that node, where the tap rules would add none.
TEST(LevelEditor, AFingerWidePressDragsTheNearestHandle) {
    EditorGame game(kNewLevel);
    game.Play("0 down 0 4.05\n0.1 move 0.2 3.9\n0.2 move 0.3 3.8\n0.3 up\n");
    const json e = game.Editor();
    EXPECT_EQ(e["paths"][0].size(), 25u);
    EXPECT_EQ(e["paths"][0][5], json::array({0.3, 3.8}));
    // Beyond the fingertip nothing is taken.
    game.Play("0 down 0.3 3.2\n0.1 move 1 2\n0.2 up\n");
    EXPECT_EQ(game.Node(0, 5), json::array({0.3, 3.8}));
}

TEST(LevelEditor, OpensAShippedLevelWithItsPathSetsNodes) {
    EditorGame game(1);
    const json e = game.Editor();
    EXPECT_EQ(e["new"], false);
    // Level 1 plays Path_Serpentine: 56 nodes from (-3, 5) to its hole at (0, -1.4).
    ASSERT_EQ(e["paths"].size(), 1u);
    ASSERT_EQ(e["paths"][0].size(), 56u);
    EXPECT_EQ(e["paths"][0][0], json::array({-3.0, 5.0}));
    EXPECT_EQ(e["paths"][0][55], json::array({0.0, -1.4}));
    EXPECT_EQ(e["findings"].size(), 0u) << e["findings"].dump();
    EXPECT_EQ(e["waves"], json::parse(R"([{"ballFrom": 20, "ballTo": 24}, {"ballFrom": 24, "ballTo": 28, "delay": 2}])"));
}

TEST(LevelEditor, SecondPathIsAddedSavedAndRemovedWithUndo) {
    EditorGame game(kNewLevel);
    game.Play("0 press AddPath\n");
    json e = game.Editor();
    ASSERT_EQ(e["paths"].size(), 2u);
    EXPECT_EQ(e["findings"].size(), 0u) << e["findings"].dump();
    // A third is refused.
    game.Play("0 press AddPath\n");
    EXPECT_EQ(game.Editor()["paths"].size(), 2u);
    EXPECT_EQ(game.Editor()["said"], "A level has at most two paths");

    game.Play("0 press Save\n");
    const json level = json::parse(game.dir.Read("overlay/levels/Level_131.json"));
    EXPECT_EQ(level["numPaths"], 2);
    const json set = json::parse(game.dir.Read("overlay/templates/Path_Level_131.json"));
    EXPECT_EQ(set["templates"]["Path_Level_131"]["components"].size(), 3u);
    platform::Engine fresh({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = game.dir.path() / "overlay",
                            .seed = 1, .echoLog = false});
    app::RegisterGameTypes(fresh.registry());
    EXPECT_EQ(fresh.content().Check(), std::vector<std::string>{});
    EXPECT_EQ(level::CheckLevels(fresh.content()), std::vector<std::string>{});
    EXPECT_EQ(core::LoadLevel(fresh.content(), kNewLevel).numPaths, 2);

    // With a node of the first path selected, that path goes; the second is left.
    const json second = game.Editor()["paths"][1];
    game.Play("0 tap 0 4.4\n0.2 press RemovePath\n");
    e = game.Editor();
    ASSERT_EQ(e["paths"].size(), 1u);
    EXPECT_EQ(e["paths"][0], second);
    game.Play("0 press RemovePath\n");
    EXPECT_EQ(game.Editor()["said"], "A level keeps at least one path");
    game.Play("0 press Undo\n");
    EXPECT_EQ(game.Editor()["paths"].size(), 2u);
    game.Play("0 press Undo\n");
    EXPECT_EQ(game.Editor()["paths"].size(), 1u);
    EXPECT_EQ(game.Editor()["paths"][0][5], json::array({0.0, 4.4}));
}

// The loader's own rule refuses a value: the field keeps what it had and no undo step is
// made; the reason is the loader's text without its file and line.
TEST(LevelEditor, RefusedValueKeepsTheFieldAndSaysTheLoadersReason) {
    EditorGame game(kNewLevel);
    editor::LevelDraft draft = editor::LevelDraft::Open(game.engine.content(), kNewLevel);
    struct Case {
        const char* pointer;
        json value;
        const char* why;
    };
    const Case cases[] = {
        {"/speed", 4.05, "speed: 4.05 is out of range (0.05 to 4)"},
        {"/numColors", 6, "numColors: 6 is out of range (2 to 5)"},
        {"/attacks/0/ballTo", 15, "attacks[0].ballTo: is smaller than ballFrom"},
        {"/attacks/0/delay", 61, "attacks[0].delay: 61 is out of range (0 to 60)"},
        {"/attacks/0/listBalls", "1 ix", "attacks[0].listBalls: token \"ix\" has no ice count digit after \"i\""},
    };
    const json before = draft.fields();
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(draft.Set(game.engine.content(), c.pointer, c.value, why)) << c.pointer;
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(draft.fields(), before) << c.pointer;
        EXPECT_FALSE(draft.canUndo()) << c.pointer;
    }
    std::string why;
    ASSERT_TRUE(draft.Set(game.engine.content(), "/speed", 4, why)) << why;
    EXPECT_EQ(draft.fields()["speed"], 4);

    // Through the panel: 4 colours, one more is 5, the next is refused on the row.
    game.Play("0 press LevelPanel\n0.2 press Colours/Plus\n0.4 press Colours/Plus\n");
    json row = game.Panel()["rows"]["Colours"];
    EXPECT_EQ(row["value"], "5");
    EXPECT_EQ(row["message"], "numColors: 6 is out of range (2 to 5)");
    EXPECT_EQ(row["marked"], true);
    game.Play("0 press Undo\n");
    row = game.Panel()["rows"]["Colours"];
    EXPECT_EQ(row["value"], "4");
    EXPECT_EQ(row["message"], "");
    EXPECT_EQ(game.Editor()["canUndo"], false);
}

TEST(LevelEditor, WavesAddedTypedAndReorderedAreSaved) {
    EditorGame game(kNewLevel);
    game.Play("0 press LevelPanel\n0.1 press WavesTab\n0.2 press Key_1\n0.3 press Key_2\n0.4 press Key_3\n"
              "0.5 press WaveOps/Add\n0.6 press Key_Del\n0.7 press Key_Del\n0.8 press Key_Del\n"
              "0.9 press Ghost/Plus\n1.0 press WaveOps/Earlier\n1.1 press Save\n");
    const json panel = game.Panel();
    EXPECT_EQ(panel["wave"], 0);
    EXPECT_EQ(panel["rows"]["Wave"]["value"], "1 of 2");
    EXPECT_EQ(panel["rows"]["Ghost"]["value"], "1");
    EXPECT_EQ(game.Editor()["said"], "Saved level 131");
    const json level = json::parse(game.dir.Read("overlay/levels/Level_131.json"));
    EXPECT_EQ(level["attacks"], json::parse(R"([{"ballFrom": 16, "ballTo": 20, "numGhost": 1},
                                                 {"ballFrom": 16, "ballTo": 20, "listBalls": "1 2 3"}])"));
    // A colour past the level's four is the checker's: the row of the wave it is in turns
    // red, and from another wave the picker says which.
    game.Play("0 press WaveOps/Later\n0.1 press Key_5\n");
    json rows = game.Panel()["rows"];
    EXPECT_EQ(rows["Balls"]["marked"], true);
    EXPECT_EQ(rows["Balls"]["message"], "attacks[1].listBalls: colour 5 is not one of the level's 4 colours (numColors)");
    game.Play("0 press Wave/Minus\n");
    rows = game.Panel()["rows"];
    EXPECT_EQ(rows["Balls"]["marked"], false);
    EXPECT_EQ(rows["Wave"]["message"],
              "wave 2: attacks[1].listBalls: colour 5 is not one of the level's 4 colours (numColors)");
}

std::string Quote(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// What `--headless --autoplay` makes of the saved level: the numbers the level report reads.
json DirectRun(const testsupport::TempDir& dir, double skill, int seed) {
    const auto run = dir.path() / ("direct-" + std::to_string(skill) + "-" + std::to_string(seed));
    const std::string cmd = "\"" MARBLECHAIN_BINARY "\" --headless --autoplay " + std::to_string(skill) +
                            " --level 131 --seed " + std::to_string(seed) + " --seconds 600 --content-dir " +
                            Quote(dir.path() / "overlay") + " --data-dir " + Quote(run / "data") + " --dump-state " +
                            Quote(run / "dump.json") + " >/dev/null 2>&1";
    std::filesystem::create_directories(run);
    if (int rc = std::system(cmd.c_str()); rc != 0) {
        ADD_FAILURE() << cmd << " exited with " << rc;
        return {};
    }
    const json dump = json::parse(dir.Read((run.lexically_relative(dir.path()) / "dump.json").string()));
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "MainController") return c;
    return {};
}

// The bot plays the draft in slices between the editor's frames, so the editor goes on
// answering meanwhile; its runs are the runs the game's own headless bot makes of the
// saved level, number for number.
TEST(LevelEditor, AskTheBotMeasuresTheDraftAsADirectRunDoes) {
    EditorGame game(kNewLevel);
    game.Play("0 press Save\n0.1 press Bot\n");
    const auto* dialogs = meta::DialogController::instance;
    ASSERT_NE(dialogs, nullptr);
    json bot = game.Editor()["bot"];
    ASSERT_EQ(bot["runs"], 9);
    EXPECT_LT(bot["runsDone"], 9) << "the measure took a single frame: nothing shows it runs in slices";
    // A drag while the bot plays is taken at once (the bot goes on with the draft it was given).
    game.Play("0 down 0 4.4\n0.1 move 0.3 4.0\n0.2 up\n");
    EXPECT_EQ(game.Node(0, 5), json::array({0.3, 4.0}));
    for (int frame = 0; frame < 6000 && game.Editor()["bot"]["runsDone"] != 9; ++frame) game.engine.Step(support::kDt);
    bot = game.Editor()["bot"];
    ASSERT_EQ(bot["runsDone"], 9) << bot.dump();
    EXPECT_EQ(bot["error"], "");
    // The editor's own services came back after every slice.
    EXPECT_EQ(meta::DialogController::instance, dialogs);
    EXPECT_EQ(level::MainController::instance, nullptr);

    ASSERT_EQ(bot["scores"].size(), 3u);
    EXPECT_EQ(bot["scores"][0]["skill"], 1.0);
    EXPECT_EQ(bot["scores"][1]["skill"], 0.65);
    EXPECT_EQ(bot["scores"][2]["skill"], 0.35);
    for (const auto& run : bot["perRun"]) {
        const double skill = run["skill"];
        const int seed = run["seed"];
        if (!((skill == 1.0 && seed == 1) || (skill == 0.35 && seed == 3))) continue;
        SCOPED_TRACE("skill " + std::to_string(skill) + " seed " + std::to_string(seed));
        const json direct = DirectRun(game.dir, skill, seed);
        ASSERT_FALSE(direct.is_null());
        EXPECT_EQ(run["won"], direct["isWin"]);
        EXPECT_EQ(run["stars"], direct["isWin"] == true ? direct["numStars"].get<int>() : 0);
        EXPECT_DOUBLE_EQ(run["seconds"].get<double>(), direct["endTime"].get<double>());
    }
    // The footer says it in the report's terms.
    EXPECT_EQ(game.Editor()["said"].get<std::string>().rfind("Expert: wins ", 0), 0u) << game.Editor()["said"];
}

// Every way out of a play-test comes back to the editor with the draft as it was left,
// undo history and all, and the run leaves no trace in the player's progress.
TEST(LevelEditor, PlayTestReturnsToTheEditorWithEveryEditKept) {
    struct Way {
        const char* name;
        std::function<void(EditorGame&)> leave;
    };
    auto win = [](EditorGame& g) {
        auto* driver = level::MainController::instance;
        ASSERT_NE(driver, nullptr);
        driver->isWin = true;
        driver->OnComplete();
        support::StepSeconds(g.engine, 1.5f);
    };
    const Way ways[] = {
        {"Back on the board", [](EditorGame& g) { g.Play("0 key escape\n"); }},
        {"Menu on the pause", [](EditorGame& g) { g.Play("0 press PauseButton\n0.6 press PauseDialog/Panel/Menu\n"); }},
        {"Map on the result", [&](EditorGame& g) {
             win(g);
             g.Play("0 press CompleteDialog/Panel/Map\n");
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        platform::ProcessState::ResetAll();
        EditorGame game(kNewLevel);
        game.Play("0 down 0 4.4\n0.1 move 0.3 4.0\n0.2 up\n0.3 press Play\n");
        support::StepSeconds(game.engine, 1.5f);
        ASSERT_EQ(game.engine.sceneIndex(), 2);
        // The play scene plays the unsaved draft: its level, its path where the node was dropped.
        ASSERT_NE(level::MainController::instance, nullptr);
        EXPECT_EQ(level::MainController::instance->level, kNewLevel);
        const auto nodes = game.engine.content().RootComponents("Path_Level_131", "PathNodes");
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]["nodes"][5], json::parse("[0.3, 4.0, 0]"));
        EXPECT_FALSE(std::filesystem::exists(game.dir.path() / "overlay/levels/Level_131.json"));
        // The draft's number never reaches the save: killed now, the game comes back to level 1.
        EXPECT_EQ(meta::CPlayerPrefs::GetInt("current_level", 1), 1);

        way.leave(game);
        support::StepSeconds(game.engine, 1.5f);
        ASSERT_EQ(game.engine.sceneIndex(), kEditorScene);
        const json e = game.Editor();
        EXPECT_EQ(e["paths"][0][5], json::array({0.3, 4.0}));
        EXPECT_EQ(e["canUndo"], true);
        EXPECT_EQ(meta::LevelController::GetCurrentLevel(), 1);
        // No stars stored for the draft, not even none.
        EXPECT_EQ(meta::LevelController::GetNumStar(kNewLevel, -1), -1);
        EXPECT_EQ(meta::LevelController::GetUnlockLevel(), 1);
        game.Play("0 press Undo\n");
        EXPECT_EQ(game.Node(0, 5), json::array({0.0, 4.4}));
    }
}

// The map shows designers its Edit entry, which opens the level last chosen; Back in the
// editor goes back to the map. A player's game (no content overlay) has no such entry.
TEST(LevelEditor, TheMapsEditEntryIsForDesignersAndOpensTheCurrentLevel) {
    constexpr int kMapScene = 1;
    {
        EditorGame game(0);
        game.engine.LoadSceneNow(kMapScene);
        support::StepFrames(game.engine, 2);
        ASSERT_NE(game.engine.Find("EditButton"), nullptr);
        meta::LevelController::SetCurrentLevel(5);
        game.Play("0 press EditButton\n");
        support::StepSeconds(game.engine, 1.5f);
        ASSERT_EQ(game.engine.sceneIndex(), kEditorScene);
        EXPECT_EQ(game.Editor()["level"], 5);
        game.Play("0 key escape\n");
        support::StepSeconds(game.engine, 1.5f);
        EXPECT_EQ(game.engine.sceneIndex(), kMapScene);
    }
    platform::ProcessState::ResetAll();
    platform::Engine player({.contentDir = MARBLECHAIN_CONTENT_DIR, .seed = 1, .echoLog = false});
    support::StartGame(player);
    app::ConfigureGame(player);
    player.LoadSceneNow(kMapScene);
    support::StepFrames(player, 2);
    EXPECT_NE(player.Find("BackButton"), nullptr);
    EXPECT_EQ(player.Find("EditButton"), nullptr);
}

TEST(LevelEditor, ReadsWhatAFindingIsAbout) {
    const std::vector<std::vector<platform::Vector3>> paths{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 3, 0}, {1, 3, 0}}};
    struct Case {
        const char* message;
        const char* field;
        int path, node;
    };
    const Case cases[] = {
        {"levels/Level_3.json:7: attacks[0].ballTo: is smaller than ballFrom", "attacks[0].ballTo", -1, -1},
        {"levels/Level_3.json:9: paths: path 0 of \"P\" runs off the board at (1.90, 0.20): the launcher cannot reach",
         "paths", 0, 2},
        {"levels/Level_3.json:9: cannonPosition: path 1 of \"P\" passes 0.50 from the launcher at (5.00, 5.00), at "
         "(0.10, 2.90) (keep 1.26)",
         "cannonPosition", 1, 0},
        // No point: the hidden end of the path, its hole.
        {"levels/Level_3.json:9: paths: path 0 of \"P\": its last 3.00 before the hole lie behind path 1: no shot", "paths", 0,
         2},
        {"levels/Level_13.json: there is no level 13", "", -1, -1},
    };
    for (const Case& c : cases) {
        editor::Finding f = editor::ReadFinding(c.message, paths);
        EXPECT_EQ(f.field, c.field) << c.message;
        EXPECT_EQ(f.path, c.path) << c.message;
        EXPECT_EQ(f.node, c.node) << c.message;
    }
}

// The board is fitted between the button rows and the footer: on a 16:9 screen level 1's
// top row had lain under the buttons, where no finger could take its nodes.
TEST(LevelEditor, EveryNodeLiesBetweenTheButtonsAndTheFooter) {
    for (const platform::Vector2 screen : {platform::Vector2{720, 1280}, platform::Vector2{1080, 2340}}) {
        for (const int level : {1, 60, 130}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " level " + std::to_string(level));
            EditorGame game(level);
            auto* backend = dynamic_cast<platform::HeadlessBackend*>(&game.engine.backend());
            ASSERT_NE(backend, nullptr);
            backend->SetScreenSize(screen);
            support::StepFrames(game.engine, 2);
            auto bar = [&](const char* path) {
                platform::GameObject* o = game.engine.Find(path);
                EXPECT_NE(o, nullptr) << path;
                return o ? o->GetComponent<platform::RectTransform>()->screenRect() : platform::ScreenRect{};
            };
            const platform::ScreenRect header = bar("Canvas/Header"), footer = bar("Canvas/Footer");
            ASSERT_GT(header.h, 0);
            const json paths = game.Editor()["paths"];
            ASSERT_FALSE(paths.empty());
            for (const auto& path : paths)
                for (const auto& node : path) {
                    const platform::Vector2 at =
                        game.engine.render().WorldToScreen({node[0].get<float>(), node[1].get<float>(), 0});
                    EXPECT_GT(at.y, header.y + header.h) << node;
                    EXPECT_LT(at.y, footer.y) << node;
                    EXPECT_GE(at.x, 0);
                    EXPECT_LE(at.x, screen.x);
                }
        }
    }
}

}  // namespace
