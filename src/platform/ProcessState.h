#pragma once
// Values that outlive a scene: scene singletons and the statics the game keeps. Each one
// enrols here when it is defined, so one call puts every one back as it was at start-up
// (the tests run it before every case, so they pass in any order), and another trades
// them all for a stored set (a second game run inside the first, between its frames: the
// level editor's bot).
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

class ProcessState {
public:
    // Trades the enrolled values it is given with the live ones: empty, it holds start-up values.
    using Swap = std::function<void(std::shared_ptr<void>& stored)>;
    // Adds a reset, and how to trade the values it resets; returns true so it can
    // initialise a namespace-scope constant.
    static bool Enrol(std::function<void()> reset, Swap swap);
    // Snapshots the values now and enrols putting them back.
    template <class... T>
    static bool Keep(T&... values) {
        auto reset = [&values..., first = std::make_tuple(values...)]() mutable {
            std::apply([&](const auto&... v) { ((values = v), ...); }, first);
        };
        return Enrol(reset, [&values..., reset](std::shared_ptr<void>& stored) mutable {
            auto live = std::make_shared<std::tuple<T...>>(std::move(values)...);
            if (stored)
                std::tie(values...) = std::move(*static_cast<std::tuple<T...>*>(stored.get()));
            else
                reset();
            stored = std::move(live);
        });
    }
    // The trade of a value whose start-up value is its empty one (a cache, an owned sink).
    template <class T>
    static Swap Emptied(T& value) {
        return [&value](std::shared_ptr<void>& stored) {
            auto live = std::make_shared<T>(std::move(value));
            value = stored ? std::move(*static_cast<T*>(stored.get())) : T{};
            stored = std::move(live);
        };
    }
    // Runs every enrolled reset.
    static void ResetAll();
    static size_t EnrolledCount();

    // Every enrolled value, stored away. Trading twice with the same world puts things back.
    class World {
        friend class ProcessState;
        std::vector<std::shared_ptr<void>> stored_;
    };
    static void Trade(World& world);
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
    static inline const bool enrolled_ = ProcessState::Keep(instance);
};

}  // namespace platform
