#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Task.h"

namespace platform {

class Component;

namespace detail {
enum class WaitKind : uint8_t { None, Seconds, NextFrame, Until };

struct TaskEntry {
    Component* owner = nullptr;
    std::weak_ptr<Component> ownerAlive;
    Task::Handle root;
    Task::Handle current;  // innermost frame, the one to resume
    WaitKind kind = WaitKind::None;
    double resumeAt = 0;
    uint64_t suspendedFrame = 0;
    std::function<bool()> until;
    bool stopped = false;
    bool running = false;
    // Clock of the start or resume in progress, read by the awaiters.
    double now = 0;
    uint64_t frame = 0;
};
}  // namespace detail

// Runs every component's timed sequences once per frame, in the order they started.
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the task up to its first wait, then keeps it for later frames.
    void Start(Component& owner, Task task, double now, uint64_t frame);
    // Marks every sequence of the owner as ended; frames are freed when not running.
    void StopAll(const Component* owner);
    void Resume(double now, uint64_t frame);
    size_t Count() const;

private:
    void RunEntry(detail::TaskEntry& e);
    void Collect();
    std::vector<std::unique_ptr<detail::TaskEntry>> entries_;
    bool resuming_ = false;
};

}  // namespace platform
