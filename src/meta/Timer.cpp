#include "meta/Timer.h"

#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Task.h"

namespace meta {

platform::Component* Timer::behaviour = nullptr;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(Timer::behaviour);

namespace {
platform::Task RunLater(float delay, Timer::Task task) {
    if (delay == 0)
        co_await platform::NextFrame();
    else
        co_await platform::Wait(delay);
    if (task) task();
}
}  // namespace

void Timer::Schedule(platform::Component& owner, float delay, Task task) {
    behaviour = &owner;
    owner.StartCoroutine(RunLater(delay, std::move(task)));
}

}  // namespace meta
