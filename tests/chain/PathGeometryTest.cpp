/*
 * Checks the path geometry in two halves: turning a few nodes into a dense list of waypoints, and
 * then moving and measuring along such a list. A place on a path is a pair, the index of the
 * waypoint that starts its segment and a position on that segment, and both have to travel
 * together from one call to the next. Most stepping and distance checks use a small hand-made
 * polyline whose answers can be added up by eye. The last test feeds a real spline through the
 * same calls, so that stepping and measuring must agree with each other there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "chain/PathGeometry.h"
#include "support/Harness.h"

using chain::PathPoint;
using platform::Vector3;
namespace PG = chain::PathGeometry;

namespace {
// Three unit segments: along x, along x, then up.
const std::vector<Vector3> kW = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};

float TurnDegrees(Vector3 a, Vector3 b) {
    // Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN and
    // both turn checks would fail.
    float c = Vector3::Dot(a.Normalized(), b.Normalized());
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}
}  // namespace

TEST(PathGeometry, WaypointCounts) {
    EXPECT_EQ(PG::BuildWaypoints({{1, 2, 0}}), (std::vector<Vector3>{{1, 2, 0}}));
    EXPECT_TRUE(PG::BuildWaypoints({}).empty());

    // Two nodes: four control points, 20 samples from t = 1/20 to 1, evenly along the line.
    auto two = PG::BuildWaypoints({{0, 0, 0}, {2, 4, 0}});
    ASSERT_EQ(two.size(), 20u);
    // The samples begin one step in, so the first node itself is no waypoint: sample 0 is (0.1,
    // 0.2, 0) and sample 19 is the second node.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(support::Near(two[i], Vector3(2, 4, 0) * ((i + 1) / 20.0f), 1e-5f)) << "two-node sample";

    // N = 5 * (nodes + 2); the last waypoint is the last node (the hole).
    auto five = PG::BuildWaypoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
    ASSERT_EQ(five.size(), 35u);
    EXPECT_TRUE(support::Near(five.back(), {2, 2, 0}, 1e-5f)) << "hole";
}

TEST(PathGeometry, ClosedPathWrapsItsControlPoints) {
    const std::vector<Vector3> loop = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    auto cp = PG::ControlPoints(loop);
    ASSERT_EQ(cp.size(), 7u);
    EXPECT_EQ(cp.front(), Vector3(0, 1, 0)) << "third from last";
    EXPECT_EQ(cp.back(), Vector3(1, 0, 0)) << "third";
    auto open = PG::ControlPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.01f, 0}});
    EXPECT_EQ(open.front(), Vector3(-1, 0, 0)) << "extrapolated: twice the first node minus the second";
    // The far end mirrors the start: twice the last node minus the one before, 2 * 0.01 - 1 =
    // -0.98.
    EXPECT_NEAR(open.back().y, -0.98f, 1e-5);
    // The first sample (t = 1/35, u = 4/35 on section 0) shows which end points were used.
    EXPECT_TRUE(support::Near(PG::BuildWaypoints(loop).front(), {0.0752420f, -0.0506122f, 0}, 1e-5f))
        << "wrapped start";
    EXPECT_TRUE(support::Near(PG::BuildWaypoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.01f, 0}}).front(),
                              {0.1200700f, -0.0057843f, 0}, 1e-4f))
        << "extrapolated start";

    // Wrapped, the curve arrives at the join heading the way it leaves; extrapolated it turns a corner.
    auto joinTurn = [](const std::vector<Vector3>& w) {
        Vector3 arrive = w.back() - w[w.size() - 2];
        // The last waypoint lies on the join and the first one a step beyond it, so this is the
        // direction of departure.
        Vector3 leave = w[0] - w.back();
        return TurnDegrees(arrive, leave);
    };
    EXPECT_LT(joinTurn(PG::BuildWaypoints(loop)), 30.0f);
    auto nearlyClosed = loop;
    // A gap of 0.01 is enough for the path to count as open, so the end points are extrapolated.
    nearlyClosed.back() = {0, 0.01f, 0};
    EXPECT_GT(joinTurn(PG::BuildWaypoints(nearlyClosed)), 60.0f);
}

TEST(PathGeometry, PositionForwardAndBackward) {
    struct Case {
        const char* what;
        Vector3 marker;
        // Only a negative side walks backward; the rows with 0 and 5 go forward just as 1 does.
        int pathMarker, side;
        float distance;
        std::optional<Vector3> point;
        int pathIndex;  // expected; 42 means left unchanged
    };
    // Round the corner, 2.3 from x = 0.2 uses 0.8 on segment 0 and 1 on segment 1, leaving 0.5 up
    // segment 2. Landing exactly on either end still gives a point; going past it gives none.
    const Case cases[] = {
        {"forward, same segment", {0.2f, 0, 0}, 0, 1, 0.5f, Vector3(0.7f, 0, 0), 0},
        {"forward, next segment", {0.2f, 0, 0}, 0, 1, 1.5f, Vector3(1.7f, 0, 0), 1},
        {"forward, round the corner", {0.2f, 0, 0}, 0, 0, 2.3f, Vector3(2, 0.5f, 0), 2},
        {"forward, exactly to the hole", {2, 0.5f, 0}, 2, 5, 0.5f, Vector3(2, 1, 0), 2},
        {"forward, off the end", {2, 0.5f, 0}, 2, 1, 0.6f, std::nullopt, 42},
        {"forward, from before the start", {0, 0, 0}, -1, 1, 0.1f, std::nullopt, 42},
        {"backward, same segment", {0.7f, 0, 0}, 0, -1, 0.5f, Vector3(0.2f, 0, 0), 0},
        {"backward, round the corner", {2, 0.5f, 0}, 2, -1, 1.0f, Vector3(1.5f, 0, 0), 1},
        {"backward, to the entry", {1.5f, 0, 0}, 1, -1, 1.5f, Vector3(0, 0, 0), 0},
        {"backward, off the start", {0.3f, 0, 0}, 0, -1, 0.5f, std::nullopt, 42},
        {"backward, negative marker", {0.3f, 0, 0}, -1, -1, 0.1f, std::nullopt, 42},
    };
    for (const auto& c : cases) {
        int pathIndex = 42;
        auto p = PG::GetPosition(kW, c.marker, c.pathMarker, c.side, c.distance, pathIndex);
        // Stops on a mismatch, so the expected point is read below only when there is one.
        ASSERT_EQ(p.has_value(), c.point.has_value()) << c.what;
        if (p) {
            EXPECT_TRUE(support::Near(*p, *c.point, 1e-5f)) << c.what;
        }
        EXPECT_EQ(pathIndex, c.pathIndex) << c.what;
    }
}

TEST(PathGeometry, DistancesAlongThePath) {
    PathPoint a{0, {0.2f, 0, 0}}, b{0, {0.7f, 0, 0}}, c{2, {2, 0.5f, 0}};
    EXPECT_NEAR(PG::DistanceToIndex(kW, c), 0.5f, 1e-6);
    EXPECT_NEAR(PG::GetDistance(kW, a, b), PG::DistanceToIndex(kW, b) - PG::DistanceToIndex(kW, a), 1e-6);
    EXPECT_NEAR(PG::GetDistance(kW, a, b), 0.5f, 1e-6);
    EXPECT_NEAR(PG::GetDistance(kW, a, c), 2.3f, 1e-6);
    // The order of arguments matters: swapping them does not give -2.3, the negated distance.
    EXPECT_NEAR(PG::GetDistance(kW, c, a), -0.5f, 1e-6) << "ahead passed as a: only -a.DistanceToIndex";
    EXPECT_NEAR(PG::GetDistanceToEnd(kW, 1), 2.0f, 1e-6);
    EXPECT_NEAR(PG::GetDistanceToEnd(kW, 3), 0.0f, 1e-6);
    EXPECT_NEAR(PG::Length(kW), 3.0f, 1e-6);
    // From index 1 the way forward leads to waypoint 2, while the way back leads to waypoint 1
    // itself, the start of that segment.
    EXPECT_EQ(PG::Destination(kW, 1, 1), kW[2]);
    EXPECT_EQ(PG::Destination(kW, 1, -1), kW[1]);
}

TEST(PathGeometry, OffsetsAndDistancesAgreeOnASpline) {
    auto w = PG::BuildWaypoints({{-2, 4, 0}, {2, 4, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, -2, 0}, {1, -2, 0}});
    // Starting in the middle of a segment keeps small rounding errors from tipping the return trip
    // into a neighbouring one, which the index check at the end would notice.
    PathPoint behind{3, w[3] + (w[4] - w[3]) * 0.5f};
    // Walk a chain of balls 0.52 apart towards the hole and back again.
    PathPoint p = behind;
    std::vector<PathPoint> chainPoints{p};
    for (int k = 0; k < 20; ++k) {
        int index = p.pathIndex;
        auto q = PG::GetPosition(w, p.position, p.pathIndex, 1, 0.52f, index);
        ASSERT_TRUE(q.has_value()) << k;
        EXPECT_GE(index, p.pathIndex);
        EXPECT_NEAR(PG::GetDistance(w, p, {index, *q}), 0.52f, 1e-4) << k;
        p = {index, *q};
        chainPoints.push_back(p);
    }
    EXPECT_NEAR(PG::GetDistance(w, behind, p), 20 * 0.52f, 1e-3);
    int index = p.pathIndex;
    // One stride of 10.4 back must undo twenty strides of 0.52, which holds because lengths are
    // taken along the segments and not straight across bends.
    auto back = PG::GetPosition(w, p.position, p.pathIndex, -1, 20 * 0.52f, index);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(index, behind.pathIndex);
    EXPECT_TRUE(support::Near(*back, behind.position, 1e-3f)) << "back where we began";
}
