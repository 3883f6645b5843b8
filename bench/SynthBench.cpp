// Synthesising every shipped clip should stay well under 100 ms in a release build, so
// the game can make them all at start-up.
#include <benchmark/benchmark.h>

#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"

using namespace platform;

static void BM_SynthesiseShippedClips(benchmark::State& state) {
    // Not beside __FILE__: a build through ccache names sources relative to the build folder.
    Engine engine{{.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false}};
    auto descs = ParseClipFile(engine.content().ReadJsonFile(AudioSystem::kClipFile));
    size_t frames = 0;
    for (auto _ : state)
        for (const auto& [name, d] : descs) {
            PcmClip p = Synthesise(d);
            frames += p.frames();
            benchmark::DoNotOptimize(p.samples.data());
        }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesiseShippedClips)->Unit(benchmark::kMillisecond);

