#include "app/Runner.h"
#include "meta/CPlayerPrefs.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace app {

void RegisterGameTypes(platform::ComponentRegistry&) {}

void ConfigureGame(platform::Engine& engine) { meta::CPlayerPrefs::LoadConfig(engine.content()); }

std::vector<std::string> CheckGameContent(platform::Engine& engine) {
    std::vector<std::string> problems;
    try {
        ConfigureGame(engine);
    } catch (const platform::ContentError& e) {
        problems.push_back(e.what());
    }
    return problems;
}

}  // namespace app
