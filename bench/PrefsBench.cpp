// The save store on the hot path: a warm encrypted read and write, and a new key's
// first use, which pays for the key derivation.
#include <benchmark/benchmark.h>

#include <string>

#include "meta/CPlayerPrefs.h"
#include "platform/Engine.h"

namespace {

void BM_PrefsWarmGetInt(benchmark::State& state) {
    platform::Engine engine({.echoLog = false});
    meta::CPlayerPrefs::SetInt("coins", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(meta::CPlayerPrefs::GetInt("coins", 10));
}
BENCHMARK(BM_PrefsWarmGetInt);

void BM_PrefsWarmSetInt(benchmark::State& state) {
    platform::Engine engine({.echoLog = false});
    int v = 0;
    for (auto _ : state) meta::CPlayerPrefs::SetInt("coins", ++v);
}
BENCHMARK(BM_PrefsWarmSetInt);

// The cipher cache lives for the whole process, so keys alone would be warm again on the
// framework's next run of this function; the cache is emptied (untimed) before each use.
void BM_PrefsFirstUseOfKey(benchmark::State& state) {
    platform::Engine engine({.echoLog = false});
    for (auto _ : state) {
        state.PauseTiming();
        meta::CPlayerPrefs::ClearCache();
        state.ResumeTiming();
        meta::CPlayerPrefs::SetInt("num_star_level_1", 3);
    }
}
BENCHMARK(BM_PrefsFirstUseOfKey)->Unit(benchmark::kMicrosecond);

}  // namespace
