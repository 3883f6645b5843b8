/*
 * Sends JSON posts and runs downloads through libcurl on worker threads, and holds the address
 * check that both paths and the browser build share. A post enters the Worker's queue, where one
 * thread takes posts in order and hands each to PostOnce. A download gets its own thread:
 * CurlGetRequest fills a GetState shared with it, GetOnce drives the transfer while Collect
 * gathers the body, and the result is stored before the done flag is set. One mutex guards the
 * post queue and its flags, while the counters are atomic and can be read without it.
 */
#include "platform/Http.h"

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#endif

#include <algorithm>

namespace platform {

bool IsWebAddress(const std::string& address) {
    std::string rest;
    if (address.rfind("https://", 0) == 0)
        rest = address.substr(8);
    else if (address.rfind("http://", 0) == 0)
        rest = address.substr(7);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest.size() > 2000) return false;
    // Unsigned matters here: the byte 0xC3 compares as 195 and passes, while as a signed char it
    // would be -61 and be taken for a control character.
    for (unsigned char c : rest)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

}  // namespace platform

// The browser build posts through its fetch (HttpFetch.cpp).
#ifndef __EMSCRIPTEN__
namespace platform {

namespace {
// Claiming the whole chunk as handled lets the transfer go on. Without a callback libcurl would
// write the answer to standard output.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

bool PostOnce(const std::string& address, const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // Only the web, and no redirects: the address is configuration, not a way elsewhere.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only the pointer, so body has to outlive the perform call. The explicit size
    // below sends the body whole even if it contains a zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    // Keeps libcurl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result == CURLE_OK && status >= 200 && status < 300;
}
// What the download thread and its request share. The address and limits are set before the thread
// starts, the mutex guards result, and body and overCap are touched by the download thread alone.
struct GetState {
    std::string address;
    HttpGetLimits limits;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    HttpGetResult result;
    std::string body;
    bool overCap = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<GetState*>(user);
    size_t n = size * count;
    // With a cap of 262144 and 260000 bytes held, a chunk of 4000 is refused, while one of 2144
    // fills the cap exactly and is kept.
    if (state->body.size() + n > state->limits.maxBytes) {
        state->overCap = true;
        return 0;  // stops the transfer
    }
    state->body.append(data, n);
    return n;
}

HttpGetResult GetOnce(GetState& state) {
    HttpGetResult out;
    if (!IsWebAddress(state.address)) {
        out.error = "not a web address";
        return out;
    }
    CURL* curl = curl_easy_init();
    CURLM* multi = curl ? curl_multi_init() : nullptr;
    if (!curl || !multi) {
        if (curl) curl_easy_cleanup(curl);
        out.error = "cannot start a download";
        return out;
    }
    const bool secure = state.address.rfind("https://", 0) == 0;
    curl_easy_setopt(curl, CURLOPT_URL, state.address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, state.limits.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, state.limits.maxRedirects)));
    // A download that began on https may only be redirected to https; one that began on http may
    // go to either.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, state.limits.timeoutMs)));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Ends the transfer early when the server declares too large a size. Collect covers answers
    // that declare none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(state.limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_multi_add_handle(multi, curl);
    // The multi loop lets a cancel (the request dropped) end the download within a tenth
    // of a second instead of waiting out the timeout.
    int running = 1;
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    while (running) {
        if (state.cancel) {
            cancelled = true;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    int left = 0;
    // Read before the handle is removed, since removal discards its waiting message.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi);
    // The order picks the most telling cause: when Collect stops a transfer libcurl reports only a
    // write error, so the size check has to come before the general one.
    if (cancelled)
        out.error = "cancelled";
    else if (state.overCap || code == CURLE_FILESIZE_EXCEEDED)
        out.error = "the document is larger than " + std::to_string(state.limits.maxBytes) + " bytes";
    else if (code != CURLE_OK)
        out.error = curl_easy_strerror(code);
    else if (out.status < 200 || out.status >= 300)
        out.error = "HTTP status " + std::to_string(out.status);
    else
        out.body = std::move(state.body);
    return out;
}

class CurlGetRequest final : public HttpGetRequest {
public:
    CurlGetRequest(std::string address, HttpGetLimits limits) : state_(std::make_shared<GetState>()) {
        state_->address = std::move(address);
        state_->limits = limits;
        worker_ = std::thread([state = state_] {
            HttpGetResult result = GetOnce(*state);
            std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            // Set after the result is in place, so whoever sees done as true finds a complete
            // result.
            state->done = true;
        });
    }
    ~CurlGetRequest() override {
        // The flag comes before the join, so the thread can leave its loop early instead of
        // running to the timeout.
        state_->cancel = true;
        worker_.join();
    }
    bool Done() const override { return state_->done; }
    HttpGetResult Result() const override {
        if (!state_->done) return {};
        std::lock_guard lock(state_->mutex);
        return state_->result;
    }

private:
    std::shared_ptr<GetState> state_;
    std::thread worker_;
};

class CurlHttpClient final : public HttpClient {
public:
    std::unique_ptr<HttpGetRequest> Get(const std::string& address, const HttpGetLimits& limits) override {
        return std::make_unique<CurlGetRequest>(address, limits);
    }
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return std::make_unique<CurlHttpClient>(); }

struct HttpPostQueue::Worker {
    explicit Worker(std::string a) : address(std::move(a)), thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            // Posts still waiting count as failures. The one in flight has already left the queue,
            // and Run counts it by its outcome.
            failures += queue.size();
            queue.clear();
        }
        wake.notify_all();
        thread.join();
    }

    void Post(std::string body) {
        {
            std::lock_guard lock(mutex);
            // The post in flight is not in the queue, so 256 can wait behind it; one more pushes
            // out the oldest.
            if (queue.size() >= kMaxQueued) {
                queue.pop_front();
                ++failures;
            }
            queue.push_back(std::move(body));
        }
        wake.notify_one();
    }

    void Flush() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return queue.empty() && !busy; });
    }

    void Run() {
        for (;;) {
            std::string body;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) break;
                body = std::move(queue.front());
                queue.pop_front();
                // Set under the same lock as the pop, so Flush cannot find the queue empty while
                // this post is still unsent.
                busy = true;
            }
            // Runs without the lock, so Post never waits for the network. The outcome is counted
            // before busy is cleared, so the counts include this post once Flush returns.
            bool ok = IsWebAddress(address) && PostOnce(address, body);
            (ok ? sent : failures)++;
            {
                std::lock_guard lock(mutex);
                busy = false;
            }
            idle.notify_all();
        }
        idle.notify_all();
    }

    std::string address;
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::string> queue;
    bool stopping = false;
    bool busy = false;
    std::atomic<size_t> failures{0}, sent{0};
    std::thread thread;  // last, so it starts after everything it reads
};

HttpPostQueue::HttpPostQueue(std::string address) : worker_(std::make_unique<Worker>(std::move(address))) {}
// Defined here, where Worker is a complete type, as unique_ptr needs in order to delete it.
HttpPostQueue::~HttpPostQueue() = default;
void HttpPostQueue::Post(std::string jsonBody) { worker_->Post(std::move(jsonBody)); }
void HttpPostQueue::Flush() { worker_->Flush(); }
size_t HttpPostQueue::failures() const { return worker_->failures.load(); }
size_t HttpPostQueue::sent() const { return worker_->sent.load(); }

}  // namespace platform
#endif
