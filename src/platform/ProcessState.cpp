/*
 * Keeps one process-wide list of reset and swap callbacks in enrolment order; a value's index
 * there is also its slot in every World.
 */
#include "platform/ProcessState.h"

#include <vector>

namespace platform {

namespace {
struct Enrolment {
    std::function<void()> reset;
    ProcessState::Swap swap;
};
// Built on first use: enrolments run during static initialisation, in any order.
std::vector<Enrolment>& Resets() {
    static std::vector<Enrolment> resets;
    return resets;
}
}  // namespace

bool ProcessState::Enrol(std::function<void()> reset, Swap swap) {
    Resets().push_back({std::move(reset), std::move(swap)});
    return true;
}

void ProcessState::ResetAll() {
    for (auto& e : Resets()) e.reset();
}

size_t ProcessState::EnrolledCount() { return Resets().size(); }

void ProcessState::Trade(World& world) {
    auto& all = Resets();
    // The list only grows, so this keeps stored slots and adds null ones, which make their swaps
    // bring in start-up values.
    world.stored_.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i) all[i].swap(world.stored_[i]);
}

}  // namespace platform
