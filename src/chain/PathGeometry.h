#pragma once
// Geometry of a path's waypoint polyline. A position on a path is a point plus the index
// of the segment it lies on (segment i runs from waypoint i to waypoint i + 1). Waypoint 0
// is the entry, the last waypoint is the hole. The queries walk segment by segment with no
// arc-length table, so the waypoints must be dense (see BuildWaypoints).
#include <optional>
#include <vector>

#include "platform/Math.h"

namespace chain {

// A point on a path and the segment it lies on.
struct PathPoint {
    int pathIndex = 0;
    platform::Vector3 position;
};

namespace PathGeometry {

using platform::Vector3;

// The dense polyline of a path's nodes: a uniform Catmull-Rom spline sampled 5 times
// per control point. One node gives that node alone. A closed path (first node equal
// to the last) wraps its end control points instead of extrapolating them.
std::vector<Vector3> BuildWaypoints(const std::vector<Vector3>& nodes);

// The control points the spline runs through (nodes plus one at either end); needs two nodes.
std::vector<Vector3> ControlPoints(const std::vector<Vector3>& nodes);

// The point at arc length `distance` from marker, which lies on segment pathMarker:
// towards the hole unless side is -1, towards the entry when it is -1. Absent when the
// path ends first (or pathMarker is negative); pathIndex is written only when a point
// is found.
std::optional<Vector3> GetPosition(const std::vector<Vector3>& W, Vector3 marker, int pathMarker, int side,
                                   float distance, int& pathIndex);

// Length of segment i.
float SegmentLength(const std::vector<Vector3>& W, int i);

// Straight distance from a point to waypoint pathIndex.
float DistanceToIndex(const std::vector<Vector3>& W, const PathPoint& p);

// Arc length from a (behind) forward to b (ahead); -DistanceToIndex(a) when a lies on a
// later segment than b.
float GetDistance(const std::vector<Vector3>& W, const PathPoint& a, const PathPoint& b);

// Sum of the segment lengths from waypoint pathIndex to the last waypoint.
float GetDistanceToEnd(const std::vector<Vector3>& W, int pathIndex);

// The waypoint a ball on segment pathIndex moves to: pathIndex + 1 going towards the
// hole (direction +1), pathIndex otherwise.
Vector3 Destination(const std::vector<Vector3>& W, int pathIndex, int direction);

// Total arc length of the polyline.
float Length(const std::vector<Vector3>& W);

}  // namespace PathGeometry
}  // namespace chain
