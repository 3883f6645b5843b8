#pragma once
// Fire-and-forget posting of small JSON documents on a worker thread, so a slow or dead
// network never holds up a frame. The worker touches no game state.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// http:// or https:// with a host and no spaces or control characters.
bool IsWebAddress(const std::string& address);

class HttpPostQueue {
public:
    static constexpr size_t kMaxQueued = 256;  // beyond this the oldest waiting post is dropped

    explicit HttpPostQueue(std::string address);
    ~HttpPostQueue();  // finishes the post in flight, drops the rest
    HttpPostQueue(const HttpPostQueue&) = delete;
    HttpPostQueue& operator=(const HttpPostQueue&) = delete;

    void Post(std::string jsonBody);
    // Posts that could not be sent (network, refused address, non-2xx answer, dropped).
    size_t failures() const { return failures_.load(); }
    size_t sent() const { return sent_.load(); }
    // Waits until nothing is queued or in flight; for tests and shutdown.
    void Flush();

private:
    void Run();
    std::string address_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::string> queue_;
    bool stopping_ = false;
    bool busy_ = false;
    std::atomic<size_t> failures_{0}, sent_{0};
    std::thread worker_;  // last, so it starts after everything it reads
};

}  // namespace platform
