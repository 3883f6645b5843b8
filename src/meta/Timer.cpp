/*
 * Starts a coroutine on the owner that waits and then calls the task; Schedule waits in game time,
 * SchedulePlaying in play time. Both overwrite behaviour, which therefore tells nothing of earlier
 * tasks still waiting.
 */
#include "meta/Timer.h"

#include "core/GameState.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Task.h"

namespace meta {

platform::Component* Timer::behaviour = nullptr;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(Timer::behaviour);

namespace {
// Both parameters are taken by value: the coroutine outlives the call that started it, and
// references would dangle after the wait.
platform::Task RunLater(float delay, Timer::Task task) {
    if (delay == 0)
        co_await platform::NextFrame();
    else
        co_await platform::Wait(delay);
    if (task) task();
}
platform::Task RunAfterPlay(float delay, Timer::Task task) {
    if (delay == 0)
        co_await platform::NextFrame();
    else
        co_await core::GameState::WaitPlaying(delay);
    if (task) task();
}
}  // namespace

void Timer::SchedulePlaying(platform::Component& owner, float delay, Task task) {
    behaviour = &owner;
    owner.StartCoroutine(RunAfterPlay(delay, std::move(task)));
}

void Timer::Schedule(platform::Component& owner, float delay, Task task) {
    behaviour = &owner;
    owner.StartCoroutine(RunLater(delay, std::move(task)));
}

}  // namespace meta
