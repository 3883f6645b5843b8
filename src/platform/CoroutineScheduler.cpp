/*
 * Drives coroutines that pause for a time, a frame or a condition. Start and Resume both go
 * through RunEntry, which resumes the innermost frame; an awaiter then records in the shared
 * TaskEntry what to wait for, and Resume reads that on a later frame. Nested tasks share their
 * root's entry, moving its current handle inward on await and outward on completion. Stopping only
 * sets a flag, and Collect frees the frame later, when it is not running and no pass is walking
 * the list.
 */
#include "platform/CoroutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/GameObject.h"

namespace platform {

coro::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    // An inner sequence hands control back to the one that awaited it.
    if (auto parent = h.promise().parent) {
        // Without this, the next resume would go to the finished child instead of the parent.
        if (auto* e = h.promise().entry) e->current = parent;
        return parent;
    }
    // A root has no parent, so control returns to RunEntry, whose done() check marks the entry as
    // stopped.
    return coro::noop_coroutine();
}

void Task::promise_type::unhandled_exception() noexcept {
    std::fputs("fatal: a timed sequence threw an exception\n", stderr);
    std::abort();
}

coro::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().parent = parent;
    // The child takes over the entry so that a wait at any depth is recorded where Resume looks.
    child.promise().entry = parent.promise().entry;
    if (auto* e = child.promise().entry) e->current = child;
    return child;
}

namespace {
void Suspend(Task::Handle h, detail::WaitKind kind) {
    auto* e = h.promise().entry;
    e->current = h;
    e->kind = kind;
    // Resume skips the entry until the frame number passes this one, so a wait of 0 seconds made
    // in frame 10 ends in frame 11 at the earliest.
    e->suspendedFrame = e->frame;
}
}  // namespace

void Wait::await_suspend(Task::Handle h) const noexcept {
    Suspend(h, detail::WaitKind::Seconds);
    auto* e = h.promise().entry;
    // Counted from the clock of this resume, not from the previous deadline: a wait due at 5.0 but
    // resumed at 5.1, followed by a wait of 1 second, is due at 6.1.
    e->resumeAt = e->now + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Task::Handle h) const noexcept { Suspend(h, detail::WaitKind::NextFrame); }

void WaitUntil::await_suspend(Task::Handle h) noexcept {
    Suspend(h, detail::WaitKind::Until);
    h.promise().entry->until = std::move(condition);
}

CoroutineScheduler::~CoroutineScheduler() {
    for (auto& e : entries_)
        if (e->root) e->root.destroy();
}

void CoroutineScheduler::Start(Component& owner, Task task, double now, uint64_t frame) {
    if (!task.Valid()) return;
    auto e = std::make_unique<detail::TaskEntry>();
    e->owner = &owner;
    e->ownerAlive = owner.weak_from_this();
    e->root = task.Release();
    e->current = e->root;
    // The entry, its clock and its frame must be set before RunEntry, as the first wait reads
    // them.
    e->root.promise().entry = e.get();
    e->now = now;
    e->frame = frame;
    // Refers to the heap object, so it stays valid when the first step starts other sequences and
    // entries_ grows.
    detail::TaskEntry& ref = *e;
    entries_.push_back(std::move(e));
    RunEntry(ref);
    // Collecting during a pass would shift entries_ under the index loop in Resume, which collects
    // at its end anyway.
    if (!resuming_) Collect();
}

void CoroutineScheduler::RunEntry(detail::TaskEntry& e) {
    e.kind = detail::WaitKind::None;
    e.running = true;
    e.current.resume();
    e.running = false;
    if (e.root.done()) e.stopped = true;
}

void CoroutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    if (!resuming_) Collect();
}

void CoroutineScheduler::Resume(double now, uint64_t frame) {
    resuming_ = true;
    // Sequences started during this pass wait for the next frame.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::TaskEntry& e = *entries_[i];
        if (e.stopped) continue;
        // The lock is held to the end of the iteration, so the owner is not freed while its own
        // sequence runs.
        auto owner = e.ownerAlive.lock();
        // An inactive owner ends the sequence rather than pausing it; activating the object again
        // does not bring it back.
        if (!owner || !detail::IsAlive(e.owner) || !e.owner->gameObject().activeInHierarchy()) {
            e.stopped = true;
            continue;
        }
        if (frame <= e.suspendedFrame) continue;
        bool ready = false;
        switch (e.kind) {
            case detail::WaitKind::Seconds: ready = now >= e.resumeAt; break;
            case detail::WaitKind::NextFrame: ready = true; break;
            case detail::WaitKind::Until: ready = !e.until || e.until(); break;
            case detail::WaitKind::None: ready = true; break;
        }
        // stopped is tested again because the until condition may itself have called StopAll.
        if (!ready || e.stopped) continue;
        e.now = now;
        e.frame = frame;
        RunEntry(e);
    }
    resuming_ = false;
    Collect();
}

void CoroutineScheduler::Collect() {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<detail::TaskEntry>& e) {
        // A sequence can stop its own owner's sequences while it runs; destroying a frame that is
        // not suspended is undefined, so it waits for a later Collect.
        if (!e->stopped || e->running) return false;
        // Destroying the root frame also destroys any inner Task it was awaiting.
        if (e->root) e->root.destroy();
        e->root = {};
        return true;
    });
    entries_.erase(it, entries_.end());
}

size_t CoroutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->stopped; }));
}

}  // namespace platform
