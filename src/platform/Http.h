#pragma once
// Fire-and-forget posting of small JSON documents on a worker thread (in the browser, by
// its fetch), so a slow or dead network never holds up a frame. The worker touches no
// game state.
#include <cstddef>
#include <memory>
#include <string>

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
    size_t failures() const;
    size_t sent() const;
    // Waits until nothing is queued or in flight; for tests and shutdown. The browser
    // cannot wait inside a frame: there it returns at once.
    void Flush();

private:
    struct Worker;  // a thread with libcurl on the desktop, the browser's fetch in the page
    std::unique_ptr<Worker> worker_;
};

}  // namespace platform
