/*
 * Binds the game's modules to the engine: their component types go into its registry, and their
 * settings are loaded from its content or checked without playing. ConfigureGame() lets the first
 * ContentError through to its caller, while CheckGameContent() runs the same loaders and turns
 * each failure into a line of text.
 */
#include "app/Runner.h"
#include "bosses/BossTypes.h"
#include "chain/ChainTypes.h"
#include "core/CoreTypes.h"
#include "core/LevelLoader.h"
#include "app/EditorBot.h"
#include "editor/BotMeasure.h"
#include "editor/LevelEditor.h"
#include "level/LevelFairness.h"
#include "level/LevelTypes.h"
#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "meta/MetaTypes.h"
#include "meta/Worlds.h"
#include "shooting/ShootingTypes.h"
#include "services/CAnalytics.h"
#include "services/ConfigController.h"
#include "services/ServicesTypes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace app {

void RegisterGameTypes(platform::ComponentRegistry& registry) {
    meta::RegisterTypes(registry);
    core::RegisterTypes(registry);
    services::RegisterTypes(registry);
    chain::RegisterTypes(registry);
    level::RegisterTypes(registry);
    shooting::RegisterTypes(registry);
    bosses::RegisterTypes(registry);
    editor::RegisterTypes(registry);
}

void ConfigureGame(platform::Engine& engine) {
    meta::CPlayerPrefs::LoadConfig(engine.content());
    meta::CUtils::LoadConfig(engine.content());
    services::CAnalytics::LoadConfig(engine.content(), engine.config().dataDir.string());
    services::ConnectServer::LoadSettings(engine.content());
    // Lets a bot measure be made through the BotMeasure interface alone.
    editor::BotMeasure::maker = MakeEditorBot;
}

std::vector<std::string> MissingScenes(platform::Engine& engine) {
    std::vector<std::string> problems;
    // Scene 3, which Run() opens for --editor, is not asked for here.
    const std::pair<int, const char*> scenes[] = {{0, "home"}, {1, "level map"}, {2, "play"}};
    for (const auto& [index, name] : scenes)
        if (!engine.content().Scene(index))
            problems.push_back("scenes: there is no scene with index " + std::to_string(index) + " (the " + name + " scene)");
    return problems;
}

std::vector<std::string> CheckGameContent(platform::Engine& engine) {
    std::vector<std::string> problems = MissingScenes(engine);
    // These three share a signature, so one loop serves them. The try is inside it, so a failure
    // in one loader still lets the next ones report.
    for (auto load : {meta::CPlayerPrefs::LoadConfig, meta::CUtils::LoadConfig, services::ConnectServer::LoadSettings}) {
        try {
            load(engine.content());
        } catch (const platform::ContentError& e) {
            problems.push_back(e.what());
        }
    }
    try {
        // Takes a second argument, so it cannot join the loop above.
        services::CAnalytics::LoadConfig(engine.content(), "");
    } catch (const platform::ContentError& e) {
        problems.push_back(e.what());
    }
    try {
        // The result is dropped: the read is made for the exception it throws on bad content.
        meta::Worlds::Read(engine.content());
    } catch (const platform::ContentError& e) {
        problems.push_back(e.what());
    }
    for (auto& p : level::CheckLevels(engine.content())) problems.push_back(std::move(p));
    return problems;
}

}  // namespace app
