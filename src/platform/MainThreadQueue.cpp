/*
 * Collects tasks under a lock and runs them outside it, in posting order.
 */
#include "platform/MainThreadQueue.h"

namespace platform {

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        // Emptying the queue before running lets a task call Post without deadlock.
        due.swap(tasks_);
    }
    for (auto& task : due) task();
    return due.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace platform
