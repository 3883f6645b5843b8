#include "level/PlayScene.h"

#include <string>

#include "chain/Paths.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/LevelLoader.h"
#include "level/MainController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"

namespace level {

void PlayScene::Start() {
    auto& eng = engine();
    core::Attacks level;
    try {
        level = core::LoadLevel(eng.content(), requestedLevel);
    } catch (const platform::ContentError& e) {
        platform::Log::Error(std::string("cannot start level ") + std::to_string(requestedLevel) + ": " + e.what());
        return;
    }
    chain::SphereController::attacks = level;
    core::GameState::Init();
    core::GameState::pauseGame = false;
    for (int k = 0; k < level.numPaths; ++k) {
        auto& holder = eng.CreateObject("SphereController" + std::to_string(k));
        holder.AddComponent<chain::SphereController>().index = k;
    }
    StartCoroutine(MarkHoles(level.numPaths));
}

platform::Task PlayScene::MarkHoles(int numPaths) {
    // The chains build the path set on their first frame.
    co_await platform::NextFrame();
    auto* paths = chain::Paths::instance;
    if (!paths) co_return;
    for (int k = 0; k < numPaths && k < static_cast<int>(paths->waypoints.size()); ++k) {
        const auto& w = paths->waypoints[k];
        if (w.empty()) continue;
        auto& hole = engine().CreateObject("Hole" + std::to_string(k));
        hole.transform().SetPosition({w.back().x, w.back().y, 0.8f});
        auto& r = hole.AddComponent<platform::SpriteRenderer>();
        r.sprite = "hole";
        r.size = {0.8f, 0.8f};
    }
}

void PlayScene::Register(platform::ComponentRegistry& registry) { registry.Register<PlayScene>("PlayScene"); }

void RegisterTypes(platform::ComponentRegistry& registry) {
    MainController::Register(registry);
    PlayScene::Register(registry);
}

}  // namespace level
