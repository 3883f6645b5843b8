#pragma once
// Values that outlive a scene: scene singletons and the statics the game keeps. Each one
// enrols here when it is defined, so one call puts every one back as it was at start-up
// (the tests run it before every case, so they pass in any order).
#include <functional>
#include <tuple>
#include <utility>

namespace platform {

class ProcessState {
public:
    // Adds a reset; returns true so it can initialise a namespace-scope constant.
    static bool Enrol(std::function<void()> reset);
    // Snapshots the values now and enrols putting them back.
    template <class... T>
    static bool Keep(T&... values) {
        return Enrol([&values..., first = std::make_tuple(values...)]() mutable {
            std::apply([&](const auto&... v) { ((values = v), ...); }, first);
        });
    }
    // Runs every enrolled reset.
    static void ResetAll();
    static size_t EnrolledCount();
};

// The set-and-clear of a scene singleton's `X::instance`: X derives from Singleton<X> and
// calls SetInstance when it wakes and ClearInstance when it goes. The reset clears it.
template <class T>
class Singleton {
public:
    static inline T* instance = nullptr;

protected:
    void SetInstance() {
        (void)enrolled_;
        instance = static_cast<T*>(this);
    }
    void ClearInstance() {
        if (instance == static_cast<T*>(this)) instance = nullptr;
    }

private:
    static inline const bool enrolled_ = ProcessState::Enrol([] { instance = nullptr; });
};

}  // namespace platform
