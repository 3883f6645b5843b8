#pragma once
// Runs job(i) for every i below count on a few threads (one after another in the browser,
// which has none). Jobs must be independent; the calls' results are the same either way.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

template <class Job>
void ParallelFor(size_t count, Job&& job) {
#if defined(__EMSCRIPTEN__)
    const unsigned workers = 1;
#else
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
#endif
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> threads;
    for (unsigned k = 1; k < workers && k < count; ++k) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

}  // namespace platform
