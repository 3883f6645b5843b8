// The program as a player or a designer starts it: exit codes, messages, replays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

struct RunResult {
    // Stays -1 when rc.txt is missing or empty, so a comparison with 0, 1 or 2 fails.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the built program through the shell; the exit code comes back through a file so
// the test needs no platform headers.
RunResult RunProgram(const testsupport::TempDir& dir, const std::string& args, const std::string& env = "") {
    // Both files have fixed names and are overwritten by each run, so runs sharing one TempDir
    // must follow one another. They also share its "data" folder, which lets a later run see what
    // an earlier one saved.
    auto out = dir.path() / "out.txt";
    auto rc = dir.path() / "rc.txt";
    // env stands before the binary, so it may hold variable assignments or a whole env command.
    // args come after --data-dir, which lets a test add a --data-dir of its own.
    std::string cmd = env + " \"" MARBLECHAIN_BINARY "\" --data-dir \"" + (dir.path() / "data").string() + "\" " + args +
                      " >\"" + out.string() + "\" 2>&1; echo $? >\"" + rc.string() + "\"";
    // The single quotes keep the outer shell from expanding $?, so the inner one does it after the
    // program has ended. For the same reason neither args nor a path may contain a single quote.
    std::system(("sh -c '" + cmd + "'").c_str());
    RunResult r;
    std::ifstream(rc) >> r.exitCode;
    r.output = dir.Read("out.txt");
    return r;
}

TEST(Cli, ExitCodesAndMessages) {
    testsupport::TempDir dir;
    dir.Write("bad.txt", "0.5 tap 1 2\n1 jump\n");
    dir.Write("nul.txt", std::string("0.5 tap 1 2\n1 press A\0B\n", 24));
    std::filesystem::create_directory(dir.path() / "folder");
    const std::string folder = "\"" + (dir.path() / "folder").string() + "\"";
    struct Case {
        std::string args;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {"--help", 0, "usage: marblechain"},
        {"--frobnicate", 2, "unknown option \"--frobnicate\""},
        {"--frames", 2, "--frames needs a value"},
        {"--seconds soon", 2, "--seconds needs a number"},
        {"--headless --script \"" + (dir.path() / "bad.txt").string() + "\"", 2, "bad.txt:2: unknown command \"jump\""},
        {"--headless --scene 3", 2, "--scene needs a scene index (0 home, 1 level map, 2 play), not \"3\""},
        {"--headless --seconds \" 3\"", 2, "--seconds needs a number of seconds, not \" 3\""},
        {"--headless --seconds 0x10", 2, "--seconds needs a number of seconds, not \"0x10\""},
        {"--ruby 2147483647", 2, "--ruby needs a balance from 0 to 99999, not \"2147483647\""},
        {"--headless --frames 3 --verbose", 0, "[info] seed 1"},
        {"--check-content", 0, "content is fine"},
        {"--check-levels", 0, "levels are fine"},
        {"--level 0", 2, "--level needs a level number (1 and up), not \"0\""},
        {"--level two", 2, "--level needs a level number"},
        // Runs that would not end, and paths that are not what the option needs.
        {"--headless --seconds 86401", 2, "--seconds must be at most 86400 (a day), not \"86401\""},
        {"--headless --frames 2147483648", 2, "--frames must be at most 5184000"},
        {"--headless --content-dir \"" + (dir.path() / "nowhere").string() + "\"", 2, "nowhere\" is not a folder"},
        {"--headless --script " + folder, 2, "folder\" is not a file"},
        {"--headless --script \"" + (dir.path() / "nul.txt").string() + "\"", 2, "nul.txt:2: the line holds a NUL byte"},
        {"--headless --level 99999", 2, "--level 99999 cannot be played: levels/Level_99999.json"},
        {"--level 99999", 2, "--level 99999 cannot be played"},
        {"--headless --autoplay 1.5", 2, "--autoplay needs a skill from 0 to 1, not \"1.5\""},
        {"--headless --autoplay-log x.txt", 2, "--autoplay-log needs --autoplay"},
        {"--headless --autoplay --script \"" + (dir.path() / "bad.txt").string() + "\"", 2,
         "--autoplay and --script both give the input"},
        {"--headless --window-size 1080", 2, "--window-size needs WIDTHxHEIGHT in pixels, each 120 to 8192, not \"1080\""},
        {"--headless --window-size 0x0", 2, "--window-size needs WIDTHxHEIGHT"},
        {"--headless --window-size 99999x2340", 2, "--window-size needs WIDTHxHEIGHT"},
        {"--headless --window-size 1080x2340 --frames 3 --verbose", 0, "seed 1"},
        // A skill is optional: the next option is not taken for one.
        {"--autoplay --frames 3 --headless --level 1 --verbose", 0, "seed 1"},
        // A player's own save (a browser link): only what the player could do.
        {"--headless --frames 2 --guard-save --level 1 --verbose", 0, "seed 1"},
        {"--headless --guard-save --level 130", 2, "--level 130 is not unlocked yet (this save has levels 1 to 1)"},
        {"--headless --guard-save --level 99999", 2, "--level 99999 cannot be played"},
        {"--headless --guard-save --autoplay", 2, "--autoplay would change a player's own save"},
        {"--headless --guard-save --ruby 5", 2, "--ruby would change a player's own save"},
        {"--headless --guard-save --unlock-level 9", 2, "--unlock-level would change a player's own save"},
        {"--headless --guard-save --clear-prefs", 2, "--clear-prefs would change a player's own save"},
        {"--headless --guard-save --script \"" + (dir.path() / "bad.txt").string() + "\"", 2,
         "--script would change a player's own save"},
    };
    for (const auto& c : cases) {
        auto r = RunProgram(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

// A run prints what its options asked for and errors; the engine's own lines go to the
// log file in the data folder, and to the terminal too with --verbose.
TEST(Cli, TheLogGoesToItsFileAndToTheTerminalOnlyWhenAsked) {
    testsupport::TempDir dir;
    auto quiet = RunProgram(dir, "--headless --seconds 2 --level 30");
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output, "");
    std::string log = dir.Read("data/marblechain.log");
    for (const char* line : {"[info] seed 1\n", "[info] level 30 starts\n", "[debug] scene 2 \"play\" loaded\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    auto verbose = RunProgram(dir, "--headless --seconds 2 --level 30 --verbose");
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("[info] level 30 starts\n"), std::string::npos) << verbose.output;
    EXPECT_NE(dir.Read("data/marblechain.log").find(log), std::string::npos) << "the next run appends";
    // What an option asks for still shows, and so does an error.
    EXPECT_EQ(RunProgram(dir, "--check-levels").output, "levels are fine\n");
    auto failed = RunProgram(dir, "--headless --frames 1 --dump-state \"" + (dir.path() / "nowhere/d.json").string() + "\"");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.output.find("marblechain: "), std::string::npos) << failed.output;
}

// A script names a button by its path, and a plain name finds the button on top: the
// second-chance offer's "Rubies", not the HUD's ruby counter of the same name.
TEST(Cli, PressNamesTheButtonAPlayerSees) {
    testsupport::TempDir dir;
    for (const char* name : {"Rubies", "VideoBackDialog/Panel/Rubies", "/DonotDestroyOnLoad/Dialogs/VideoBackDialog/Panel/Rubies"}) {
        SCOPED_TRACE(name);
        // Level 1 on seed 5 offers the second chance at 55.3 s.
        auto script = dir.Write("offer.txt", "56.4 dump " + (dir.path() / "before.json").string() + "\n56.5 press " + name +
                                                 "\n57 dump " + (dir.path() / "after.json").string() + "\n");
        auto r = RunProgram(dir, "--headless --level 1 --seed 5 --ruby 10 --script \"" + script.string() + "\"");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto offerShows = [&](const std::string& file) {
            auto dump = nlohmann::json::parse(dir.Read(file));
            for (const auto& o : dump["objects"])
                if (o["path"] == "DonotDestroyOnLoad/Dialogs/VideoBackDialog") return true;
            return false;
        };
        EXPECT_TRUE(offerShows("before.json"));
        EXPECT_FALSE(offerShows("after.json")) << "paid for with rubies, the offer closes";
    }
}

TEST(Cli, CheckLevelsNamesTheBadLevel) {
    testsupport::TempDir dir;
    // In "ix" the i is followed by a letter where a digit is needed. The JSON is a single line,
    // hence the ":1" in the expected message.
    dir.Write("override/levels/Level_2.json",
              R"({"format": 1, "paths": "Path_Spiral", "attacks": [{"listBalls": "1 1 ix"}]})");
    // The general content check has to report levels too, with the same message and exit code as
    // the check for levels alone.
    for (const char* option : {"--check-levels", "--check-content"}) {
        auto r = RunProgram(dir, std::string(option) + " --content-dir \"" + (dir.path() / "override").string() + "\"");
        EXPECT_EQ(r.exitCode, 1) << option << "\n" << r.output;
        EXPECT_NE(r.output.find("levels/Level_2.json:1: attacks[0].listBalls: token \"ix\" has no ice count digit after \"i\""),
                  std::string::npos)
            << option << "\n" << r.output;
    }
}

// Each broken file has to be caught twice: by --check-content, with a message naming the file, and
// by an ordinary start, which must fail instead of running on.
TEST(Cli, CheckContentReadsEveryKindOfFile) {
    // One broken file of each kind the program reads at start-up.
    struct Case {
        // Path below the content folder; the loop puts it under "override".
        const char* file;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"audio/clips.json", R"({"format": 1, "clips": {"click": {"layers": [{"wave": "hum"}]}}})", "audio/clips.json:1: click"},
        {"animations/common.json", R"({"format": 1, "clips": {"pop": {"duration": "long"}}})", "animations/common.json"},
        {"config/prefs.json", R"({"format": 1, "salt": 1})", "config/prefs.json:1: derivationSalt"},
        {"config/game.json", R"({"format": 1, "packageName": "com.x;rm -rf"})", "config/game.json:1: packageName"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case: a broken file left from the case before would also make
        // the run fail and hide a kind that is not checked.
        testsupport::TempDir dir;
        dir.Write(std::string("override/") + c.file, c.text);
        std::string override = " --content-dir \"" + (dir.path() / "override").string() + "\"";
        auto check = RunProgram(dir, "--check-content" + override);
        EXPECT_EQ(check.exitCode, 1) << c.file << "\n" << check.output;
        EXPECT_NE(check.output.find(c.says), std::string::npos) << c.file << "\n" << check.output;
        // Two frames are enough, as the run is expected to stop on the content error before it
        // plays.
        auto run = RunProgram(dir, "--headless --frames 2" + override);
        EXPECT_EQ(run.exitCode, 1) << c.file << "\n" << run.output;
        EXPECT_NE(run.output.find("content error"), std::string::npos) << c.file << "\n" << run.output;
    }
}

// The saved level is the one a headless play scene starts; one that cannot be played
// ends the run with an error instead of a dialog nobody reads.
TEST(Cli, HeadlessRunOfAMissingSavedLevelFails) {
    testsupport::TempDir dir;
    // Here attacks is a number where the other level fixtures hold a list.
    dir.Write("override/levels/Level_3.json", R"({"format": 1, "paths": "Path_Spiral", "attacks": 5})");
    std::string override = " --content-dir \"" + (dir.path() / "override").string() + "\"";
    // Stores level 3 in the data folder that the runs below share. It uses no override, so the
    // broken level plays no part yet.
    auto saved = RunProgram(dir, "--headless --frames 1 --level 3 --scene 1");
    // ASSERT, because the remaining runs mean nothing unless the level was saved.
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    // No --level here: the number 3 in the message can come only from the save.
    auto r = RunProgram(dir, "--headless --frames 5 --scene 2" + override);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("the saved level 3 cannot be played: levels/Level_3.json"), std::string::npos) << r.output;
    // The same command without the override must pass, which shows that the broken file alone
    // caused the failure and that the save outlived it.
    EXPECT_EQ(RunProgram(dir, "--headless --frames 5 --scene 2").exitCode, 0) << "the shipped level 3 plays";
}

TEST(Cli, HostileContentIsReportedAndNeverAborts) {
    // Each must be a listed problem of --check-content and stop a start with a message,
    // never an abort (which the shell reports as 128 and up).
    std::ifstream in(MARBLECHAIN_CONTENT_DIR "/templates/toast.json");
    auto toast = nlohmann::json::parse(in);
    toast["templates"]["ToastPanel"]["children"][0]["children"][0]["components"] = nlohmann::json::array();
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    // The play scene under an index beyond an int's range, and under one the game never opens.
    std::ifstream playIn(MARBLECHAIN_CONTENT_DIR "/scenes/play.json");
    auto play = nlohmann::json::parse(playIn, nullptr, true, /*ignore_comments=*/true);
    play["index"] = 2147483648u;
    const std::string playOverflow = play.dump();
    play["index"] = 5;
    const std::string playElsewhere = play.dump();
    // Values of another type where the level check reads the scene as it is written (the HUD).
    play["index"] = 2;
    play["objects"][10]["components"][0]["type"] = -7.5;
    const std::string playTypeNumber = play.dump();
    play = nlohmann::json::parse(std::ifstream(MARBLECHAIN_CONTENT_DIR "/scenes/play.json"), nullptr, true, true);
    play["name"] = 5;
    const std::string playNameNumber = play.dump();
    struct Case {
        std::string file, text, says;
        bool startStops;  // templates are read at every start; levels only when played
    };
    const Case cases[] = {
        {"templates/toast.json", toast.dump(),
         "templates/toast.json:1: ToastPanel/Toast: Toast.backgroundTransform: object at path \"Toast/Background\" has no "
         "RectTransform component",
         true},
        {"templates/extra.json", R"({"format": 1, "templates": {"X": {"position": [0, 1e400]}}})",
         "templates/extra.json:1:55: number overflow parsing '1e400'", true},
        {"templates/extra.json", R"({"format": 1, "templates": {"X": {"name": )" + deep + "}}}",
         "templates/extra.json: values nest more than 64 levels deep", true},
        {"scenes/play.json", playOverflow, "scenes/play.json:1: index: 2147483648 is out of range (-2147483648 to 2147483647)",
         true},
        {"scenes/play.json", playElsewhere, "scenes: there is no scene with index 2 (the play scene)", true},
        {"scenes/play.json", playTypeNumber, "scenes/play.json:1: Dialogs: components[0]: a component needs a \"type\" string", true},
        {"scenes/play.json", playNameNumber, "scenes/play.json:1: \"name\" must be a string", true},
        {"levels/Level_1.json", R"({"format": 1, "paths": "Path_Spiral", "speed": 1e400})",
         "levels/Level_1.json:1:52: number overflow parsing '1e400'", false},
        {"levels/Level_1.json", R"({"format": 1, "paths": "Path_Spiral", "attacks": [{"ballFrom": 1, "ballTo": 2147483647}]})",
         "levels/Level_1.json:1: attacks[0].ballTo: 2147483647 is more than a wave may hold (500)", false},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        dir.Write("override/" + c.file, c.text);
        std::string override = " --content-dir \"" + (dir.path() / "override").string() + "\"";
        auto check = RunProgram(dir, "--check-content" + override);
        EXPECT_EQ(check.exitCode, 1) << c.file << "\n" << check.output;
        EXPECT_NE(check.output.find(c.says), std::string::npos) << c.file << "\n" << check.output.substr(0, 2000);
        EXPECT_LT(check.output.size(), 4000u) << "messages show excerpts, not whole values";
        auto run = RunProgram(dir, "--headless --frames 30 --level 1" + override);
        EXPECT_LT(run.exitCode, 128) << c.file << "\n" << run.output.substr(0, 2000);
        if (c.startStops) {
            EXPECT_EQ(run.exitCode, 1) << c.file << "\n" << run.output.substr(0, 2000);
            EXPECT_NE(run.output.find("content error: " + c.says), std::string::npos) << c.file << "\n" << run.output;
        }
    }
}

TEST(Cli, NoDisplaySuggestsHeadless) {
    testsupport::TempDir dir;
    // env -u removes both display variables, and the empty assignment replaces any video driver
    // inherited from the caller, so the result does not depend on where the tests run.
    auto r = RunProgram(dir, "--seconds 1", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(Cli, SameSeedAndScriptReplayExactly) {
    testsupport::TempDir dir;
    // The quit at 7 seconds ends each run, since no --frames or --seconds is given.
    auto script = dir.Write("play.txt", "0.2 tap 1 2\n0.5 down -1 0\n0.6 move 0 1\n0.7 up\n1 key space\n7 quit\n");
    // Plays the script once and returns the text of the state dump. Each name must be new within
    // the test, as it names both the dump and the save folder.
    auto run = [&](const std::string& name, int seed, const std::string& extra) {
        auto dump = dir.path() / name;
        // A fresh save each run: the scenes count their visits in it.
        auto r = RunProgram(dir, "--headless --data-dir \"" + (dir.path() / ("save_" + name)).string() + "\" --seed " +
                                     std::to_string(seed) + " --script \"" + script.string() +
                                     "\" --dump-state \"" + dump.string() + "\" " + extra);
        // ASSERT cannot be used here: it returns without a value, and this lambda returns a
        // string.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return dir.Read(name);
    };
    // The dump records the seed itself, so whole dumps of seeds 7 and 8 would always differ.
    // Comparing only the objects shows whether the game differs.
    auto objects = [](const std::string& dump) { return nlohmann::json::parse(dump)["objects"]; };
    for (const std::string extra : {"", "--level 3"}) {
        SCOPED_TRACE(extra);
        std::string first = run("a.json", 7, extra);
        std::string second = run("b.json", 7, extra);
        // Two empty dumps would pass as equal.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, second);
        EXPECT_NE(first.find("\"seed\": 7"), std::string::npos);
        // On the board the seed matters: the chain's colours differ under another one.
        if (!extra.empty()) {
            EXPECT_NE(objects(first), objects(run("c.json", 8, extra)));
        }
    }
}

}  // namespace
