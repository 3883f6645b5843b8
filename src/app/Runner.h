#pragma once
#include "app/Options.h"

#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
class Engine;
}

namespace app {

// Registers every component type the game's content may name.
void RegisterGameTypes(platform::ComponentRegistry& registry);

// Reads the game's own configuration (save salts and the like) after the content has
// loaded; throws ContentError naming the file and field.
void ConfigureGame(platform::Engine& engine);
// The scenes the game opens by index (0 home, 1 level map, 2 play) that the content lacks,
// one problem each.
std::vector<std::string> MissingScenes(platform::Engine& engine);
// Every problem of the game's own content files, for --check-content.
std::vector<std::string> CheckGameContent(platform::Engine& engine);

// Runs the game as the options say; returns the process exit code.
int Run(const Options& options);

}  // namespace app
