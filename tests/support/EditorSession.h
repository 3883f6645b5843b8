#pragma once
// The level editor on a folder the test names (its overlay and save inside), driven by an
// input script and read back through the state dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "editor/LevelEditor.h"
#include "platform/Engine.h"
#include "support/Harness.h"

namespace support {

struct EditorSession {
    static constexpr int kEditorScene = 3;
    platform::Engine engine;
    app::ScriptPlayer input{{}};

    EditorSession(const std::filesystem::path& dir, int level)
        : engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = dir / "overlay", .dataDir = dir / "data",
                  .seed = 1, .echoLog = false}) {
        std::filesystem::create_directories(dir / "overlay");
        StartGame(engine);
        app::ConfigureGame(engine);
        editor::LevelEditor::level = level;
        engine.LoadSceneNow(kEditorScene);
        StepFrames(engine, 2);
    }
    // Plays a script from now, then a few frames more.
    void Play(const std::string& text) {
        auto commands = app::ParseScript(text, "test script");
        double last = 0;
        for (auto& c : commands) {
            c.time += engine.time().unscaledTime;
            last = c.time;
            input.Push(c);
        }
        while (engine.time().unscaledTime < last + 0.05) {
            ASSERT_TRUE(input.Apply(engine, engine.time().unscaledTime + kDt));
            ASSERT_EQ(input.error(), "");
            engine.Step(kDt);
        }
    }
    // The dumped state of the first component of `type`.
    nlohmann::json Component(const std::string& type) {
        const nlohmann::json dump = app::StateDump(engine);
        for (const auto& o : dump["objects"])
            for (const auto& c : o["components"])
                if (c["type"] == type) return c;
        ADD_FAILURE() << "no " << type << " in the dump";
        return {};
    }
};

}  // namespace support
