/*
 * Checks timed input scripts from text to effect. ParseScript turns lines into commands with a
 * time and a line number, or throws ScriptError naming the source and line. ScriptPlayer then
 * carries out the commands that are due on an engine each time Apply is called, and the engine is
 * stepped separately afterwards. LoadScript, which reads from a path, is checked only for paths it
 * must refuse.
 */
#include <gtest/gtest.h>

#include "app/Script.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace app;

TEST(Script, ParsesCommandsAndComments) {
    // Two commands share time 2: equal times are accepted, and only a time earlier than the line
    // before is an error.
    auto cmds = ParseScript(
        "# warm up\n"
        "0.5 tap 1 -2.5   # fire\n"
        "\n"
        "1 down 0 0\n"
        "1.25 move 0.5 1e-1\n"
        "1.5 up\n"
        "2 key escape\n"
        "2 press PlayButton\n"
        "3 dump out.json\n",
        "s.txt");
    ASSERT_EQ(cmds.size(), 7u);
    EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_DOUBLE_EQ(cmds[0].time, 0.5);
    EXPECT_FLOAT_EQ(cmds[0].point.y, -2.5f);
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_FLOAT_EQ(cmds[2].point.y, 0.1f);
    EXPECT_EQ(cmds[4].arg, "escape");
    EXPECT_EQ(cmds[5].arg, "PlayButton");
    EXPECT_EQ(cmds[6].kind, ScriptCommand::Kind::Dump);
}

TEST(Script, ErrorsNameTheLine) {
    struct Case {
        // A std::string rather than a C string, because the NUL cases are built with an explicit
        // length and would otherwise end at the zero byte.
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"1 tap 1 2\n2 jump 1 2\n", "s.txt:2: unknown command \"jump\""},
        {"x tap 1 2\n", "s.txt:1: \"x\" is not a time in seconds"},
        {"1 tap 1\n", "s.txt:1: usage: TIME tap X Y"},
        {"1 tap 1 abc\n", "s.txt:1: \"abc\" is not a number"},
        {"\n\n1 key nokey\n", "s.txt:3: unknown key \"nokey\""},
        {"2 up\n1 up\n", "s.txt:2: time 1 is earlier than the line before"},
        {"1 tap 1 nan\n", "s.txt:1: \"nan\" is not a number"},
        {"1\n", "s.txt:1: a command must follow the time"},
        {std::string("1 up\n2 press Play\0Button\n", 24), "s.txt:2: the line holds a NUL byte"},
        {std::string("1 up # \0\n", 10), "s.txt:1: the line holds a NUL byte"},
        // Past a day a headless run would look hung.
        {"1 up\n86400.5 quit\n", "s.txt:2: time 86400.5 is later than 86400 s (a day)"},
        {"1e308 quit\n", "s.txt:1: time 1e308 is later than 86400 s (a day)"},
        {"86400000 tap 0 0\n", "s.txt:1: time 86400000 is later than 86400 s (a day)"},
        // A mark anywhere but at the very start is text like any other.
        {"1 up\n\xEF\xBB\xBF" "2 up\n", "s.txt:2: \"\xEF\xBB\xBF" "2\" is not a time in seconds"},
        {"1 press Dialogs//Close\n", "s.txt:1: \"Dialogs//Close\" is not an object name or path"},
        {"1 press Panel/\n", "s.txt:1: \"Panel/\" is not an object name or path"},
        {"1 press /\n", "s.txt:1: \"/\" is not an object name or path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseScript(c.text, "s.txt");
            // Reached only when ParseScript returns without throwing. The failure is not fatal, so
            // the remaining cases still run.
            ADD_FAILURE() << "expected an error";
        } catch (const ScriptError& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: a message may go on after the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

TEST(Script, AByteOrderMarkAtTheStartIsSkippedAndADayIsTheLastTime) {
    // The literal is split after the mark because a hex escape takes every hex digit that follows,
    // and would swallow the 0 of "0.5".
    auto cmds = ParseScript("\xEF\xBB\xBF" "0.5 up\n86400 quit\n", "s.txt");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_DOUBLE_EQ(cmds[0].time, 0.5);
    EXPECT_EQ(cmds[0].line, 1);
    EXPECT_DOUBLE_EQ(cmds[1].time, 86400);
}

TEST(Script, TapHoldsForOneStepAtTheWorldPoint) {
    platform::Engine engine({.echoLog = false});
    ScriptPlayer player(ParseScript("0.05 tap 1 2\n", "s"));
    std::vector<bool> held;
    for (int i = 0; i < 6; ++i) {
        // Apply gets the time at which the coming step ends and runs before Step, so the step sees
        // the input. At i = 2 that is 3/60 = 0.05, when the tap falls due.
        double next = engine.time().unscaledTime + 1 / 60.0;
        ASSERT_TRUE(player.Apply(engine, next));
        held.push_back(engine.input().pointerHeld());
        if (engine.input().pointerPressed()) {
            // Scripts aim in world units while the pointer is kept in screen coordinates, so the
            // position is converted back before comparing.
            platform::Vector3 w = engine.render().ScreenToWorld(engine.input().pointerScreen());
            EXPECT_NEAR(w.x, 1, 1e-3);
            EXPECT_NEAR(w.y, 2, 1e-3);
        }
        engine.Step(support::kDt);
    }
    // 0.05 s is the third step; the pointer is down for that step only.
    EXPECT_EQ(held, (std::vector<bool>{false, false, true, false, false, false}));
}

TEST(Script, PressClicksANamedButtonOrStops) {
    platform::Engine engine({.echoLog = false});
    auto& button = engine.CreateObject("PlayButton").AddComponent<platform::UIButton>();
    int clicks = 0;
    button.onClick.push_back([&] { ++clicks; });
    ScriptPlayer player(ParseScript("0 press PlayButton\n0 press Nothing\n", "s"));
    // Both commands are due by 0.01, so one call clicks the button and then fails on the missing
    // name. The click made before the failure stands, and it needs no engine step.
    EXPECT_FALSE(player.Apply(engine, 0.01));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(player.error(), "script line 2: no active object named \"Nothing\"");
}

TEST(Script, OnlyARegularFileIsAScript) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    for (const char* name : {"folder", "missing.txt"}) {
        SCOPED_TRACE(name);
        std::string path = (dir.path() / name).string();
        try {
            LoadScript(path);
            ADD_FAILURE() << "read as a script";
        } catch (const ScriptError& e) {
            // A folder that exists and a path that does not give the same message, compared here
            // in full.
            EXPECT_EQ(std::string(e.what()), path + ": not a file");
        }
    }
}
