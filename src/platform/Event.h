#pragma once
// A multicast event: listeners are called in subscription order. A listener may
// unsubscribe itself or others while the event is being raised.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void Unsubscribe(Id id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        if (raising_ == 0) Compact();
    }
    void Clear() {
        for (auto& l : listeners_) l.fn = nullptr;
        if (raising_ == 0) Compact();
    }
    bool empty() const {
        for (const auto& l : listeners_)
            if (l.fn) return false;
        return true;
    }
    void operator()(Args... args) {
        ++raising_;
        // Listeners added while raising wait for the next time.
        size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i)
            if (listeners_[i].fn) {
                // A copy, so a listener that subscribes (and grows the list) stays valid.
                Listener fn = listeners_[i].fn;
                fn(args...);
            }
        if (--raising_ == 0) Compact();
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> listeners_;
    Id nextId_ = 0;
    int raising_ = 0;
};

}  // namespace platform
