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
    // The same in play time: the delay stands while a dialog or video holds the level, for
    // whatever lives in the level (a boss's hand-over, a timed chain effect).
    static void SchedulePlaying(platform::Component& owner, float delay, Task task);
};

}  // namespace meta
