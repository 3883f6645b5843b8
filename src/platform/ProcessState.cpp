#include "platform/ProcessState.h"

#include <vector>

namespace platform {

namespace {
// Built on first use: enrolments run during static initialisation, in any order.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool ProcessState::Enrol(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void ProcessState::ResetAll() {
    for (auto& reset : Resets()) reset();
}

size_t ProcessState::EnrolledCount() { return Resets().size(); }

}  // namespace platform
