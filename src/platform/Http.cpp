#include "platform/Http.h"

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#endif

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
    for (unsigned char c : rest)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

}  // namespace platform

// The browser build posts through its fetch (HttpFetch.cpp).
#ifndef __EMSCRIPTEN__
namespace platform {

namespace {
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
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result == CURLE_OK && status >= 200 && status < 300;
}
}  // namespace

struct HttpPostQueue::Worker {
    explicit Worker(std::string a) : address(std::move(a)), thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            failures += queue.size();
            queue.clear();
        }
        wake.notify_all();
        thread.join();
    }

    void Post(std::string body) {
        {
            std::lock_guard lock(mutex);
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
                busy = true;
            }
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
HttpPostQueue::~HttpPostQueue() = default;
void HttpPostQueue::Post(std::string jsonBody) { worker_->Post(std::move(jsonBody)); }
void HttpPostQueue::Flush() { worker_->Flush(); }
size_t HttpPostQueue::failures() const { return worker_->failures.load(); }
size_t HttpPostQueue::sent() const { return worker_->sent.load(); }

}  // namespace platform
#endif
