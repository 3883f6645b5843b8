// The editor's ways out: a shared link opens the edited level to play and to edit in
// another game, a bad or misplaced link is refused, every edit is kept until it is saved,
// and Download gives the files Save writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "editor/LevelEditor.h"
#include "editor/LevelLink.h"
#include "platform/Engine.h"
#include "support/EditorSession.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kEditorScene = 3;
constexpr int kPlayScene = 2;
constexpr int kNewLevel = 131;  // the shipped levels run to 130
// Node 5 of the new level's path, from (0, 4.4) to (0.3, 4.0): a fair edit.
constexpr const char* kDrag = "0 down 0 4.4\n0.1 move 0.2 4.2\n0.2 move 0.3 4.0\n0.3 up\n";

// The editor on a folder the test keeps, so a second editor can open what the first left.
struct Editor : support::EditorSession {
    using EditorSession::EditorSession;
    json Dump() { return Component("LevelEditor"); }
};

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunProgram(const testsupport::TempDir& dir, const std::string& args) {
    const fs::path out = dir.path() / "out.txt", rc = dir.path() / "rc.txt";
    const std::string cmd = "\"" MARBLECHAIN_BINARY "\" --headless --frames 3 --data-dir \"" +
                            (dir.path() / "run-data").string() + "\" " + args + " >\"" + out.string() + "\" 2>&1; echo $? >\"" +
                            rc.string() + "\"";
    std::system(("sh -c '" + cmd + "'").c_str());
    RunResult r;
    std::ifstream(rc) >> r.exitCode;
    r.output = dir.Read("out.txt");
    return r;
}

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

TEST(LevelShare, ASharedLinkOpensTheEditedLevelToPlayAndToEdit) {
    testsupport::TempDir dir;
    Editor made(dir.path() / "made", kNewLevel);
    made.Play(std::string(kDrag) + "0.4 press Share\n0.5 press Save\n");
    const json e = made.Dump();
    const std::string link = e["link"];
    ASSERT_EQ(link.rfind("#level=", 0), 0u) << e["said"];
    // A headless run has no clipboard: the link is shown, not said to be copied.
    EXPECT_EQ(e["said"], "Saved level 131");
    const std::string code = link.substr(7);

    for (const char* folder : {"played", "edited"}) fs::create_directories(dir.path() / folder);
    const RunResult played = RunProgram(dir, "--content-dir " + Quoted(dir.path() / "played") + " --level-link " + code +
                                                 " --dump-state " + Quoted(dir.path() / "played.json"));
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const json dump = json::parse(dir.Read("played.json"));
    EXPECT_EQ(dump["scene"], kPlayScene);
    // The level the link put there is the one the editor saved, byte for byte, and it is fair.
    for (const char* file : {"levels/Level_131.json", "templates/Path_Level_131.json"})
        EXPECT_EQ(dir.Read(std::string("played/") + file), dir.Read(std::string("made/overlay/") + file)) << file;
    const RunResult checked = RunProgram(dir, "--content-dir " + Quoted(dir.path() / "played") + " --check-levels");
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    const RunResult edited = RunProgram(dir, "--content-dir " + Quoted(dir.path() / "edited") + " --edit-link " + code +
                                                 " --dump-state " + Quoted(dir.path() / "edited.json"));
    ASSERT_EQ(edited.exitCode, 0) << edited.output;
    const json editedDump = json::parse(dir.Read("edited.json"));
    EXPECT_EQ(editedDump["scene"], kEditorScene);
    EXPECT_NE(editedDump.dump().find("[0.3,4.0]"), std::string::npos);
}

TEST(LevelShare, BadOrMisplacedLinksAreRefused) {
    testsupport::TempDir dir;
    const json fields{{"format", 1}, {"attacks", json::array({json{{"ballFrom", 16}, {"ballTo", 20}}})}};
    const std::vector<std::vector<platform::Vector3>> path{{{-2, 4, 0}, {2, 4, 0}}};
    std::string why;
    const std::string code131 = *editor::EncodeLevelLink({kNewLevel, fields, path}, why);
    const std::string code200 = *editor::EncodeLevelLink({200, fields, path}, why);
    std::string damaged = code131;
    damaged[20] = damaged[20] == 'x' ? 'y' : 'x';
    dir.Write("taken/levels/Level_131.json", "{\"format\": 1, \"paths\": \"Path_Serpentine\"}\n");
    dir.Write("drafted/drafts/Level_131.json", "{}");
    fs::create_directories(dir.path() / "fresh");
    const std::string overlay = " --content-dir " + Quoted(dir.path() / "fresh");
    struct Case {
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {overlay + " --level-link " + damaged, "--level-link: the level link is damaged: its checksum does not match"},
        {overlay + " --edit-link " + code131.substr(0, 12), "--edit-link: the level link "},
        {" --level-link " + code131, "--level-link: needs --content-dir FOLDER"},
        {overlay + " --level-link " + code200, "the link's level 200 would leave a gap: this game has levels 1 to 130"},
        {" --content-dir " + Quoted(dir.path() / "taken") + " --level-link " + code131,
         "Level_131.json is there already and holds another level"},
        {" --content-dir " + Quoted(dir.path() / "drafted") + " --edit-link " + code131,
         "drafts/Level_131.json holds an unsaved draft of level 131"},
        {overlay + " --level-link " + code131 + " --edit-link " + code131, "give one link"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunProgram(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    // Nothing was written where a link was refused, and the designer's file is as it was.
    EXPECT_FALSE(fs::exists(dir.path() / "fresh/levels/Level_131.json"));
    EXPECT_EQ(dir.Read("taken/levels/Level_131.json"), "{\"format\": 1, \"paths\": \"Path_Serpentine\"}\n");
}

TEST(LevelShare, EditsAreKeptUntilSavedAndDownloadGivesTheSavedFiles) {
    testsupport::TempDir dir;
    const fs::path kept = dir.path() / "overlay/drafts/Level_131.json";
    {
        Editor first(dir.path(), kNewLevel);
        EXPECT_FALSE(fs::exists(kept)) << "opening is no edit";
        first.Play(kDrag);
        EXPECT_TRUE(fs::exists(kept));
    }
    // As a reloaded page or a restarted game opens it: the edit is there, not yet saved.
    Editor second(dir.path(), kNewLevel);
    json e = second.Dump();
    EXPECT_EQ(e["paths"][0][5], json::array({0.3, 4.0}));
    EXPECT_EQ(e["said"], "Level 131 as you left it (not saved)");
    EXPECT_FALSE(fs::exists(dir.path() / "overlay/levels/Level_131.json"));

    second.Play("0 press Download\n0.1 press Save\n");
    EXPECT_EQ(second.Dump()["said"], "Saved level 131");
    EXPECT_FALSE(fs::exists(kept));
    const testsupport::TempDir& d = dir;
    EXPECT_EQ(d.Read("data/downloads/levels/Level_131.json"), d.Read("overlay/levels/Level_131.json"));
    EXPECT_EQ(d.Read("data/downloads/templates/Path_Level_131.json"), d.Read("overlay/templates/Path_Level_131.json"));
    const json set = json::parse(d.Read("overlay/templates/Path_Level_131.json"));
    EXPECT_EQ(set["templates"]["Path_Level_131"]["components"][1]["nodes"][5], json::array({0.3, 4.0, 0}));
}

}  // namespace
