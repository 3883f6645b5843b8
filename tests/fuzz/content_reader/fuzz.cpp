// A level file from the fuzzer, read as the game reads every content file, checked as a
// level against the loaded shipped templates, and its ball lists read as the spawner reads them. Any problem must come back as a ContentError (or a listed problem) with a
// short message; anything else, a crash or a sanitizer report, is a fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "core/LevelLoader.h"
#include "core/ListBalls.h"
#include "platform/Content.h"
#include "platform/Engine.h"

namespace {
// Messages quote excerpts of values, never whole values.
constexpr size_t kLongestMessage = 1000;

void CheckMessage(const std::string& message) {
    if (message.empty() || message.size() > kLongestMessage) std::abort();
}

struct Shipped {
    platform::Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false}};
    Shipped() {
        app::RegisterGameTypes(engine.registry());
        engine.content().Load();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Shipped shipped;
    const std::string file = "levels/Level_1.json";
    try {
        platform::JsonFile doc(file, std::string_view(reinterpret_cast<const char*>(data), size));
        std::vector<std::string> problems;
        core::Attacks level = core::ReadLevel(shipped.engine.content(), doc, problems);
        for (const auto& p : problems) CheckMessage(p);
        // A level that loads has its ball lists read by the spawner.
        if (problems.empty())
            for (const auto& wave : level.attacks) core::ParseListBalls(wave.listBalls, shipped.engine.random());
    } catch (const platform::ContentError& e) {
        CheckMessage(e.what());
    }
    return 0;
}
