// A template file (or a scene) from the fuzzer, loaded and checked as the game loads its
// templates; the check builds every template it lets through the way the game builds it,
// reference fields resolved. Problems must come back as short messages; a crash or a sanitizer report is a fault.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Runner.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/TempDir.h"

namespace {
constexpr size_t kLongestMessage = 1000;

struct Setup {
    testsupport::TempDir folder;
    platform::Engine engine{{.contentDir = folder.path(), .echoLog = false}};
    Setup() { app::RegisterGameTypes(engine.registry()); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A scene (objects, no templates) is read as a scene: the shipped scenes are seeds too.
    const bool scene = text.find("\"objects\"") != std::string::npos && text.find("\"templates\"") == std::string::npos;
    std::filesystem::remove(setup.folder.path() / (scene ? "templates/fuzz.json" : "scenes/fuzz.json"));
    setup.folder.Write(scene ? "scenes/fuzz.json" : "templates/fuzz.json", text);
    for (const std::string& problem : setup.engine.content().Check())
        if (problem.empty() || problem.size() > kLongestMessage) std::abort();
    return 0;
}
