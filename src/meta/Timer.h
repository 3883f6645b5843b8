#pragma once
// One-shot delays for game code, as timed sequences owned by a component: a task never
// runs once its owner is destroyed or deactivated.
#include <functional>

namespace platform {
class Component;
}

namespace meta {

class Timer {
public:
    using Task = std::function<void()>;
    // The owner of the most recently scheduled task.
    static platform::Component* behaviour;
    // delay 0 runs the task on the next frame; otherwise after delay seconds of game time.
    static void Schedule(platform::Component& owner, float delay, Task task);
};

}  // namespace meta
