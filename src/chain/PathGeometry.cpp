/*
 * Turns a path's few nodes into a dense polyline, then measures and moves along it by adding up
 * segment lengths. BuildWaypoints pads the nodes through ControlPoints and samples the spline; the
 * queries take the finished list as an argument. They keep no state between calls, so a point's
 * index must belong to the same list it is used with.
 */
#include "chain/PathGeometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace chain::PathGeometry {

namespace {
// Points samples per control point; far shorter segments than the 0.26 to 2.0 offsets used.
constexpr int kSamplesPerControlPoint = 5;

// Gives b at u = 0 and c at u = 1; a and d only bend the curve between them.
Vector3 CatmullRom(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float u) {
    float u2 = u * u, u3 = u2 * u;
    return ((-a + b * 3 - c * 3 + d) * u3 + (a * 2 - b * 5 + c * 4 - d) * u2 + (-a + c) * u + b * 2) * 0.5f;
}
}  // namespace

std::vector<Vector3> ControlPoints(const std::vector<Vector3>& nodes) {
    assert(nodes.size() >= 2);
    std::vector<Vector3> p;
    p.reserve(nodes.size() + 2);
    // Mirrors the second node through the first, so the curve has a neighbour to bend by: nodes at
    // x = 0 and 3 give -3.
    p.push_back(nodes[0] * 2 - nodes[1]);
    p.insert(p.end(), nodes.begin(), nodes.end());
    p.push_back(nodes.back() * 2 - nodes[nodes.size() - 2]);
    // For nodes A B C A the ends become C and B, so the curve passes the shared node without a
    // kink.
    if (nodes.front() == nodes.back()) {
        size_t c = p.size();
        p[0] = p[c - 3];
        p[c - 1] = p[2];
    }
    return p;
}

std::vector<Vector3> BuildWaypoints(const std::vector<Vector3>& nodes) {
    // Returns early because ControlPoints reads two nodes.
    if (nodes.size() <= 1) return nodes;
    std::vector<Vector3> p = ControlPoints(nodes);
    const int c = static_cast<int>(p.size());
    const int sections = c - 3;
    const int n = kSamplesPerControlPoint * c;
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        // At t = 1 the floor equals sections, and p[s + 3] would lie past the end. With three
        // nodes (sections = 2) the clamp gives s = 1 and u = 1, exactly the last node.
        int s = std::min(static_cast<int>(std::floor(t * static_cast<float>(sections))), sections - 1);
        float u = t * static_cast<float>(sections) - static_cast<float>(s);
        out.push_back(CatmullRom(p[s], p[s + 1], p[s + 2], p[s + 3], u));
    }
    return out;
}

std::optional<Vector3> GetPosition(const std::vector<Vector3>& W, Vector3 marker, int pathMarker, int side,
                                   float distance, int& pathIndex) {
    const int n = static_cast<int>(W.size());
    if (side != -1) {
        float sum = 0;
        bool first = true;
        // A marker before waypoint 0 lies on no segment.
        if (pathMarker < 0) return std::nullopt;
        for (int i = pathMarker;; ++i) {
            if (i + 1 >= n) return std::nullopt;
            Vector3 p = W[i + 1];
            // The first step covers only the rest of the marker's segment. With waypoints at x =
            // 0, 1, 2, 3, a marker at 0.5 and distance 1.2, the sum goes 0.5, 1.5; the excess 0.3
            // is then taken back from 2, giving 1.7 on segment 1.
            sum += first ? Vector3::Distance(marker, p) : Vector3::Distance(W[i], p);
            first = false;
            if (sum < distance) continue;
            pathIndex = i;
            return p + (W[i] - p).Normalized() * (sum - distance);
        }
    }
    // Unlike the forward walk, this one accepts the last waypoint as pathMarker, since it needs no
    // waypoint beyond it.
    if (pathMarker < 0 || pathMarker >= n) return std::nullopt;
    float sum = 0;
    for (int j = pathMarker; j >= 0; --j) {
        Vector3 p = W[j];
        sum += j == pathMarker ? Vector3::Distance(marker, p) : Vector3::Distance(W[j + 1], p);
        if (sum >= distance) {
            pathIndex = j;
            // On the last waypoint there is no segment ahead: the marker itself gives the direction.
            Vector3 ahead = j + 1 < n ? W[j + 1] : marker;
            return p + (ahead - p).Normalized() * (sum - distance);
        }
    }
    return std::nullopt;
}

float SegmentLength(const std::vector<Vector3>& W, int i) {
    assert(i >= 0 && i + 1 < static_cast<int>(W.size()));
    return Vector3::Distance(W[i], W[i + 1]);
}

float DistanceToIndex(const std::vector<Vector3>& W, const PathPoint& p) {
    assert(p.pathIndex >= 0 && p.pathIndex < static_cast<int>(W.size()));
    return Vector3::Distance(p.position, W[p.pathIndex]);
}

float GetDistance(const std::vector<Vector3>& W, const PathPoint& a, const PathPoint& b) {
    float sum = 0;
    // Measures from a's waypoint, then takes off the part already behind a: unit segments with a
    // at 0.5 and b at 2.25 give 1 + 1 + 0.25 - 0.5 = 1.75.
    for (int i = a.pathIndex; i <= b.pathIndex; ++i) sum += i < b.pathIndex ? SegmentLength(W, i) : DistanceToIndex(W, b);
    return sum - DistanceToIndex(W, a);
}

float GetDistanceToEnd(const std::vector<Vector3>& W, int pathIndex) {
    float sum = 0;
    // A negative index counts from waypoint 0; an empty list or an index at the last waypoint
    // gives 0.
    for (int i = std::max(pathIndex, 0); i + 1 < static_cast<int>(W.size()); ++i) sum += SegmentLength(W, i);
    return sum;
}

Vector3 Destination(const std::vector<Vector3>& W, int pathIndex, int direction) {
    int i = direction == 1 ? pathIndex + 1 : pathIndex;
    assert(i >= 0 && i < static_cast<int>(W.size()));
    return W[i];
}

float Length(const std::vector<Vector3>& W) { return GetDistanceToEnd(W, 0); }

}  // namespace chain::PathGeometry
