#pragma once
// The state dump: a JSON description of the running game. See docs/state-dump.md.
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
class Engine;
}

namespace app {

nlohmann::json StateDump(platform::Engine& engine);
// Writes the dump; false and a reason when the file cannot be written.
bool WriteStateDump(platform::Engine& engine, const std::string& path, std::string& why);

}  // namespace app
