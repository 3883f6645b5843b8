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

void BM_PrefsFirstUseOfKey(benchmark::State& state) {
    platform::Engine engine({.echoLog = false});
    int n = 0;
    for (auto _ : state) meta::CPlayerPrefs::SetInt("num_star_level_" + std::to_string(++n), 3);
}
BENCHMARK(BM_PrefsFirstUseOfKey)->Unit(benchmark::kMicrosecond);

}  // namespace
