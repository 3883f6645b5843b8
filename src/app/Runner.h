#pragma once
#include "app/Options.h"

namespace platform {
class ComponentRegistry;
}

namespace app {

// Registers every component type the game's content may name.
void RegisterGameTypes(platform::ComponentRegistry& registry);

// Runs the game as the options say; returns the process exit code.
int Run(const Options& options);

}  // namespace app
