#pragma once
// Fire-and-forget posting of small JSON documents on a worker thread (in the browser, by
// its fetch), so a slow or dead network never holds up a frame. The worker touches no
// game state.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// --- downloads ---
struct HttpGetLimits {
    int timeoutMs = 10000;           // the whole request, connection included
    size_t maxBytes = 256 * 1024;    // a longer body fails the request
    int maxRedirects = 3;            // an https request never follows one to http
};

struct HttpGetResult {
    long status = 0;      // the HTTP status, 0 when no answer came
    std::string body;     // only when error is empty
    std::string error;    // empty on success: a 2xx answer within the limits
};

// One download running on a worker thread. Destroying it cancels the download.
class HttpGetRequest {
public:
    virtual ~HttpGetRequest() = default;
    virtual bool Done() const = 0;
    // The result once Done; empty before.
    virtual HttpGetResult Result() const = 0;
};

// Fetches a document by address. libcurl serves the desktop build; another build brings its own.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::unique_ptr<HttpGetRequest> Get(const std::string& address, const HttpGetLimits& limits) = 0;
};
std::unique_ptr<HttpClient> MakeHttpClient();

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
