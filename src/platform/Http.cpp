#include "platform/Http.h"

#include <curl/curl.h>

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

HttpPostQueue::HttpPostQueue(std::string address) : address_(std::move(address)), worker_([this] { Run(); }) {}

HttpPostQueue::~HttpPostQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        failures_ += queue_.size();
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpPostQueue::Post(std::string jsonBody) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= kMaxQueued) {
            queue_.pop_front();
            ++failures_;
        }
        queue_.push_back(std::move(jsonBody));
    }
    wake_.notify_one();
}

void HttpPostQueue::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void HttpPostQueue::Run() {
    for (;;) {
        std::string body;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            body = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        bool ok = IsWebAddress(address_) && PostOnce(address_, body);
        (ok ? sent_ : failures_)++;
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace platform
