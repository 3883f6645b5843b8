#include "chain/SphereController.h"

#include "chain/PlayHooks.h"
#include "chain/Sphere.h"
#include "core/Scores.h"
#include "platform/Engine.h"

namespace chain {

using platform::Ref;
using platform::Vector3;

namespace {
constexpr float kFinalBonusSpacing = 2.0f;
constexpr float kFinalBonusGap = 0.2f;
// Guards a degenerate path (points that never advance) from an endless walk.
constexpr size_t kMaxFinalBonusPoints = 1000;
}  // namespace

// --- final bonus of a cleared path ---

void SphereController::GiveComplimentOnComplete(Sphere& last) {
    std::vector<Vector3> positions{last.transform().position()};
    Vector3 marker = positions.front();
    int segment = last.pathIndex;
    const auto& w = waypoints();
    for (;;) {
        int found = segment;
        auto p = GetPosition(marker, segment, 1, kFinalBonusSpacing, found);
        if (!p) break;
        positions.push_back(*p);
        // Carry on from the start of the segment the point lies on.
        if (found < 0 || found >= static_cast<int>(w.size()) || positions.size() > kMaxFinalBonusPoints) break;
        segment = found;
        marker = *p;
    }
    auto* driver = LevelDriver::instance;
    if (!driver) return;
    driver->SetCompleteTime(platform::Time::time() + 1 + kFinalBonusGap * static_cast<float>(positions.size()));
    driver->owner().StartCoroutine(ComplimentSequence(std::move(positions)));
}

platform::Task SphereController::ComplimentSequence(std::vector<Vector3> positions) {
    for (const Vector3& p : positions) {
        co_await platform::Wait(kFinalBonusGap);
        if (auto* driver = LevelDriver::instance) driver->GiveCompliment(p, core::Scores::PATH_CLEAR);
    }
}

}  // namespace chain
