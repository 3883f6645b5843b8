// The browser's side of HttpPostQueue: the page's fetch, one post at a time in order, its
// answers arriving on the page's event loop between frames.
#ifdef __EMSCRIPTEN__
#include <cstring>
#include <deque>
#include <memory>

#include <emscripten/fetch.h>

#include "platform/Http.h"

namespace platform {

namespace {
// Outlives the queue while a post is in flight, so a late answer lands somewhere.
struct Counts {
    size_t failures = 0, sent = 0;
};
}  // namespace

struct HttpPostQueue::Worker {
    explicit Worker(std::string a) : address(std::move(a)) {}
    ~Worker() {
        // The post in flight finishes on its own; the waiting ones are dropped.
        counts->failures += queue.size();
        if (flight) flight->owner = nullptr;
    }

    // One post on its way: its body and who wants to hear how it went.
    struct Flight {
        Worker* owner;
        std::shared_ptr<Counts> counts;
        std::string body;
    };

    void Post(std::string body) {
        if (queue.size() >= kMaxQueued) {
            queue.pop_front();
            ++counts->failures;
        }
        queue.push_back(std::move(body));
        if (!flight) SendNext();
    }

    void SendNext() {
        while (!flight && !queue.empty()) {
            auto next = std::make_unique<Flight>(Flight{this, counts, std::move(queue.front())});
            queue.pop_front();
            if (!IsWebAddress(address)) {
                ++counts->failures;
                continue;
            }
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, "POST");
            static const char* const headers[] = {"Content-Type", "application/json", nullptr};
            attr.requestHeaders = headers;
            attr.requestData = next->body.data();
            attr.requestDataSize = next->body.size();
            attr.timeoutMSecs = 10000;
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.onsuccess = Done;
            attr.onerror = Done;
            flight = next.get();
            attr.userData = next.release();  // taken back in Done
            emscripten_fetch(&attr, address.c_str());
        }
    }

    static void Done(emscripten_fetch_t* fetch) {
        std::unique_ptr<Flight> f(static_cast<Flight*>(fetch->userData));
        bool ok = fetch->status >= 200 && fetch->status < 300;
        emscripten_fetch_close(fetch);
        (ok ? f->counts->sent : f->counts->failures)++;
        if (Worker* w = f->owner) {
            w->flight = nullptr;
            w->SendNext();
        }
    }

    std::string address;
    std::deque<std::string> queue;
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
    Flight* flight = nullptr;
};

HttpPostQueue::HttpPostQueue(std::string address) : worker_(std::make_unique<Worker>(std::move(address))) {}
HttpPostQueue::~HttpPostQueue() = default;
void HttpPostQueue::Post(std::string jsonBody) { worker_->Post(std::move(jsonBody)); }
void HttpPostQueue::Flush() {}
size_t HttpPostQueue::failures() const { return worker_->counts->failures; }
size_t HttpPostQueue::sent() const { return worker_->counts->sent; }

// Downloads are not offered in the browser yet: a request ends at once with a clear
// error, so the configuration keeps its stored or shipped copy.
namespace {
class UnavailableRequest final : public HttpGetRequest {
public:
    bool Done() const override { return true; }
    HttpGetResult Result() const override {
        HttpGetResult r;
        r.error = "downloads are not available in the browser edition";
        return r;
    }
};
class UnavailableClient final : public HttpClient {
public:
    std::unique_ptr<HttpGetRequest> Get(const std::string&, const HttpGetLimits&) override {
        return std::make_unique<UnavailableRequest>();
    }
};
}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return std::make_unique<UnavailableClient>(); }

}  // namespace platform
#endif
