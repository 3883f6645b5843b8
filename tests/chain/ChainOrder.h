#pragma once
// What must hold for a chain after every frame, whatever the player does: a ball follows
// only the chain ball right before it in the list, and the list runs front to back along
// the path with no part having run into or past the part ahead of it.
#include <algorithm>
#include <string>
#include <vector>

#include "chain/PathGeometry.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"

namespace chaintest {

// Arc length from the path entry to the ball.
inline float ArcFromEntry(const chain::Sphere& s, const std::vector<float>& upTo) {
    const auto& w = s.waypoints();
    if (w.empty() || upTo.empty()) return 0;
    const int i = std::clamp(s.pathIndex, 0, static_cast<int>(w.size()) - 1);
    return upTo[i] + platform::Vector3::Distance(w[i], s.transform().position());
}

// Empty when the chain is sound, else what is wrong.
inline std::string ChainOrderFault(const chain::SphereController& c) {
    using Status = chain::Sphere::Status;
    const auto& w = c.waypoints();
    std::vector<float> upTo(w.size(), 0.0f);
    for (size_t i = 1; i < w.size(); ++i) upTo[i] = upTo[i - 1] + chain::PathGeometry::SegmentLength(w, static_cast<int>(i) - 1);
    auto name = [](const chain::Sphere* s) { return "ball " + std::to_string(s->gameObject().id()); };
    // Closing parts touch within a frame: at most a few tenths of overlap before they link.
    constexpr float kLeastGap = 0.2f;
    const chain::Sphere* ahead = nullptr;
    for (size_t i = 0; i < c.spheres.size(); ++i) {
        const chain::Sphere* s = c.spheres[i].get();
        if (!s) continue;
        if (const chain::Sphere* l = s->leader()) {
            if (i == 0 || c.spheres[i - 1].get() != l) return name(s) + " follows a ball that is not next ahead in the list";
            if (l->status != Status::Moving && l->status != Status::Destroyed)
                return name(s) + " follows " + name(l) + ", which is not a chain ball (status " + core::ToString(l->status) + ")";
        }
        if (s->status != Status::Moving) continue;
        // A follower is put in its place on its next step; a ball still coming in at the
        // entry may stand where the ball ahead stood.
        const float arc = ArcFromEntry(*s, upTo);
        if (ahead && s->leader() != ahead && arc >= 2 * chain::Sphere::RADIUS && ArcFromEntry(*ahead, upTo) - arc < kLeastGap)
            return name(s) + " at " + std::to_string(arc) + " has run into or past " + name(ahead) + " at " +
                   std::to_string(ArcFromEntry(*ahead, upTo));
        ahead = s;
    }
    return {};
}

}  // namespace chaintest
