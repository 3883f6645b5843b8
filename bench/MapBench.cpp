// The level map scrolling over all its buttons: one whole frame (the engine step and the
// draw list the window would paint) while the board sweeps from the first level to the
// last and back. Budget in docs/performance.md.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Runner.h"
#include "meta/CPlayerPrefs.h"
#include "meta/LevelController.h"
#include "meta/MapController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UIRectTransform.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSweepPixels = 24;  // a brisk fling, every frame

void BM_MapScrollFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("marblechain-mapbench-" + std::to_string(reinterpret_cast<uintptr_t>(&state)));
    std::filesystem::remove_all(dir);
    {
        platform::Engine engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir, .echoLog = false});
        app::RegisterGameTypes(engine.registry());
        engine.content().Load();
        app::ConfigureGame(engine);
        meta::CPlayerPrefs::useRijndael(true);
        meta::LevelController::SetUnlockLevel(static_cast<int>(state.range(0)));
        engine.LoadSceneNow(1);
        engine.Step(kDt);
        engine.Step(kDt);
        auto* map = engine.FindObjectOfType<meta::MapController>();
        platform::RectTransform* board = map ? map->content.get() : nullptr;
        if (!board) {
            state.SkipWithError("no map board");
            return;
        }
        const float height = board->rectSize().y;
        float along = 0, step = kSweepPixels;
        size_t items = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            along += step;
            if (along > height || along < 0) step = -step;
            board->anchoredPosition.y = -along;
            engine.Step(kDt);
            items += engine.render().BuildFrame().items.size();
            ++frames;
        }
        state.counters["buttons"] = static_cast<double>(meta::MapController::ShippedLevelCount(engine.content()));
        state.counters["drawItems"] = frames ? static_cast<double>(items) / static_cast<double>(frames) : 0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MapScrollFrame)->Arg(1)->Arg(130)->Unit(benchmark::kMicrosecond);

}  // namespace
