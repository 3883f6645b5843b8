// A template file from the fuzzer, loaded and checked as the game loads its templates; the
// check builds every template it lets through the way the game builds it, reference fields
// resolved. Problems must come back as short messages; a crash or a sanitizer report is a fault.
#include <cstdint>
#include <cstdlib>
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
    setup.folder.Write("templates/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& problem : setup.engine.content().Check())
        if (problem.empty() || problem.size() > kLongestMessage) std::abort();
    return 0;
}
