// The save store on the hot path: a warm encrypted read and write, a new key's first use,
// which pays for the key derivation, and a save with and without a change.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "meta/CPlayerPrefs.h"
#include "platform/Engine.h"
#include "platform/Settings.h"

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

// A data folder of its own holding a save of 130 levels' stars and counts, as a long game has.
struct SaveFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("marblechain-bench-" + std::to_string(std::random_device{}()));
    platform::Engine engine{{.dataDir = path, .echoLog = false}};
    SaveFolder() {
        for (int level = 1; level <= 130; ++level) {
            meta::CPlayerPrefs::SetInt("num_star_level_" + std::to_string(level), 3);
            meta::CPlayerPrefs::SetInt("num_attempt_level_" + std::to_string(level), 2);
        }
        meta::CPlayerPrefs::Save();
    }
    ~SaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A decided moment that changed the balance: the file is written and flushed to disk.
void BM_SaveAfterAChange(benchmark::State& state) {
    SaveFolder folder;
    int v = 0;
    for (auto _ : state) {
        meta::CPlayerPrefs::SetInt("coins", ++v);
        meta::CPlayerPrefs::Save();
    }
}
BENCHMARK(BM_SaveAfterAChange)->Unit(benchmark::kMicrosecond);

// A save asked for when nothing changed (a value set to what it held) writes nothing.
void BM_SaveWithNothingChanged(benchmark::State& state) {
    SaveFolder folder;
    for (auto _ : state) {
        meta::CPlayerPrefs::SetInt("coins", 7);
        meta::CPlayerPrefs::Save();
    }
}
BENCHMARK(BM_SaveWithNothingChanged);

}  // namespace
