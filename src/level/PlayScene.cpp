/*
 * Starts the level named by requestedLevel with chains and tracks only, without the music, hints
 * and result handling that MainController adds. The loaded record goes into the static
 * SphereController::attacks, and then each path gets a controller and a track paired by index. A
 * level that fails to load is logged and leaves the scene without chains.
 */
#include "level/PlayScene.h"

#include <string>

#include "chain/PathTrack.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/LevelLoader.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"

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
    // Set before any controller exists, so a controller finds this level's record whenever it
    // first reads it.
    chain::SphereController::attacks = level;
    core::GameState::Init();
    core::GameState::pauseGame = false;
    // All controllers are created before the first track; a two-path level gets indices 0 and 1 of
    // each.
    for (int k = 0; k < level.numPaths; ++k) {
        auto& holder = eng.CreateObject("SphereController" + std::to_string(k));
        holder.AddComponent<chain::SphereController>().index = k;
    }
    // Each path is drawn as a track ending in its hole, from whatever path set the chains build.
    for (int k = 0; k < level.numPaths; ++k)
        eng.CreateObject("Track" + std::to_string(k)).AddComponent<chain::PathTrack>().pathIndex = k;
}

void PlayScene::Register(platform::ComponentRegistry& registry) { registry.Register<PlayScene>("PlayScene"); }

void RegisterTypes(platform::ComponentRegistry& registry) {
    MainController::Register(registry);
    PlayScene::Register(registry);
    registry.Register<Guide>("Guide")
        .Field("type", &Guide::type)
        .Field("content", &Guide::content)
        .Field("autoHideAfterTime", &Guide::autoHideAfterTime);
    registry.Register<GuideController>("GuideController");
}

}  // namespace level
