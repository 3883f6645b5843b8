#pragma once
// The whole game in a fresh save, driven by an input script the way `--script` drives the
// program, and read back through the state dump and the audio log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "level/MainController.h"
#include "meta/LevelController.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UIRectTransform.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace support {

struct ScriptedGame {
    testsupport::TempDir dir;
    platform::Engine engine;
    app::ScriptPlayer input{{}};

    explicit ScriptedGame(uint64_t seed = 1)
        : engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir.path() / "data", .seed = seed, .echoLog = false}) {
        StartGame(engine);
        app::ConfigureGame(engine);
        level::MainController::overnomore = 0;
    }
    // Scene 2 plays `level`; the map and home ignore it.
    void Open(int scene, int level = 1) {
        meta::LevelController::SetCurrentLevel(level);
        engine.LoadSceneNow(scene);
    }
    // The script's times count from now.
    void Script(const std::string& text) {
        auto commands = app::ParseScript(text, "test script");
        for (auto& c : commands) {
            c.time += engine.time().unscaledTime;
            input.Push(c);
        }
    }
    // A tap now on the middle of the widget at `path` (as Engine::Find reads it), in the
    // script's world points, so it goes through the camera and the interface as a finger's.
    void TapOn(const std::string& path) {
        platform::GameObject* o = engine.Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* rt = o->GetComponent<platform::RectTransform>();
        ASSERT_NE(rt, nullptr) << path;
        platform::ScreenRect r = rt->screenRect();
        platform::Vector3 at = engine.render().ScreenToWorld({r.x + r.w / 2, r.y + r.h / 2});
        Script("0 tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n");
    }
    void Run(float seconds) {
        for (int i = 0; i < Frames(seconds); ++i) {
            const double next = engine.time().unscaledTime + kDt;
            ASSERT_TRUE(input.Apply(engine, next));
            ASSERT_EQ(input.error(), "");
            engine.Step(kDt);
        }
    }
    nlohmann::json Dump() { return app::StateDump(engine); }

    // Every dumped component of that type on an active object, with the object's path.
    std::vector<std::pair<std::string, nlohmann::json>> Components(const std::string& type) {
        std::vector<std::pair<std::string, nlohmann::json>> out;
        const nlohmann::json dump = Dump();
        for (const auto& o : dump["objects"])
            for (const auto& c : o["components"])
                if (c["type"] == type) out.emplace_back(o["path"].get<std::string>(), c);
        return out;
    }
    // The clips played since the start, in order.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& e : engine.audio().log())
            if (e.kind == platform::AudioEvent::Kind::Play) out.push_back(e.clip);
        return out;
    }
};

}  // namespace support
