#pragma once
// Work handed to the main thread: any thread posts, the main thread runs everything posted
// so far once a frame, in order. Outside services (advertising networks, downloads) call
// back on their own threads; game state is only ever touched from Drain.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class MainThreadQueue {
public:
    void Post(std::function<void()> task);
    // Runs what was posted before the call; a task posted meanwhile waits for the next one.
    size_t Drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace platform
