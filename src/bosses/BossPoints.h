#pragma once
// Marker points of a boss's round: objects of the board whose positions are the stops.
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace bosses {

using PointRef = platform::Ref<platform::GameObject>;

// Positions closer than 1e-5 are the same point.
inline bool SamePoint(platform::Vector3 a, platform::Vector3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

inline bool At(platform::Vector3 where, const PointRef& p) {
    return p && SamePoint(where, p->transform().position());
}

// The next stop after the point the boss stands on: A, B, C, A ... with three points,
// A, B, A ... with two; anywhere else the current stop stays.
inline void ChangeDirection(platform::Vector3 where, const PointRef& A, const PointRef& B, const PointRef& C,
                            bool threePoints, PointRef& current) {
    if (threePoints && C) {
        if (At(where, B))
            current = C;
        else if (At(where, C))
            current = A;
        else if (At(where, A))
            current = B;
        return;
    }
    if (At(where, B))
        current = A;
    else if (At(where, A))
        current = B;
}

// A point for the state dump: its object's name, or null.
inline nlohmann::json PointName(const PointRef& p) { return p ? nlohmann::json(p->name()) : nlohmann::json(); }

}  // namespace bosses
