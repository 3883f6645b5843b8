/*
 * Checks what a path's track draws by building frames and reading back their draw items. PathTrack
 * gets a path set and a pathIndex, the renderer builds a frame, and Items and Ends turn the result
 * into pieces with screen end points that can be compared with the waypoints. A new frame has to
 * be built after each change, because Items reads the last one built. The fixture's tests use
 * hand-made waypoints; the two after them load shipped levels and a small template to check the
 * number of items and the fields read from content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Runner.h"
#include "chain/PathGeometry.h"
#include "chain/PathTrack.h"
#include "chain/Paths.h"
#include "core/LevelLoader.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "chain/ChainPictures.h"
#include "platform/Render.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using chain::Paths;
using chain::PathTrack;
using platform::DrawItem;
using platform::Vector2;
using platform::Vector3;

namespace {

// Members are built from top to bottom and torn down in reverse. engine takes its content
// directory from content, and track is an object of engine, so this order must stay.
struct PathTrackTest : ::testing::Test {
    testsupport::TempDir content;
    platform::Engine engine{{.contentDir = content.path(), .echoLog = false}};
    // The default camera: 100 pixels a unit, the board's origin at (360, 640).
    PathTrack& track = engine.CreateObject("track").AddComponent<PathTrack>();

    // Fills both waypoint slots directly, with no node components involved. Leaving out path1
    // gives an empty second path.
    Paths& PathSet(std::vector<Vector3> path0, std::vector<Vector3> path1 = {}) {
        Paths& p = engine.CreateObject("paths").AddComponent<Paths>();
        p.waypoints = {std::move(path0), std::move(path1)};
        return p;
    }
    // The items of that picture in the last built frame.
    std::vector<const DrawItem*> Items(const std::string& picture) {
        // The pointers lead into the renderer's last frame, so use them before another frame is
        // built. The object id keeps out equal pictures drawn by other objects.
        std::vector<const DrawItem*> out;
        for (const auto& item : engine.render().lastFrame().items)
            if (platform::Pictures::Name(item.picture) == picture && item.objectId == track.gameObject().id()) out.push_back(&item);
        return out;
    }
};

// The two ends of a drawn piece, in screen pixels.
std::pair<Vector2, Vector2> Ends(const DrawItem& item) {
    // size.x is the piece's length and rotation is in degrees, with screen y running down. The
    // upward piece of the L, 232 long at -90 degrees around (560, 556), gives the ends (560, 672)
    // and (560, 440), start first.
    float a = item.rotation * 3.14159265f / 180;
    Vector2 half{std::cos(a) * item.size.x / 2, std::sin(a) * item.size.x / 2};
    return {item.center - half, item.center + half};
}

}  // namespace

TEST_F(PathTrackTest, AnLShapedPathIsTwoPiecesWithRailsTheEntryPadAndTheHole) {
    // At 100 pixels a unit, (2, 0) lands on screen at (560, 640) and (2, 2) at (560, 440). The
    // four segments lie on two straight lines, hence two pieces.
    PathSet({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}});
    track.color = {1, 0.5f, 0.5f, 1};
    engine.render().BuildFrame();
    auto beds = Items("track_bed");
    ASSERT_EQ(beds.size(), 2u) << "collinear segments merge";
    const DrawItem& first = *beds[0];
    const DrawItem& last = *beds[1];
    EXPECT_NEAR(first.rotation, 0, 1e-3f);
    EXPECT_NEAR(last.rotation, -90, 1e-3f) << "heading up the board is a quarter turn anticlockwise";
    EXPECT_NEAR(first.size.y, 62, 1e-3f);
    EXPECT_EQ(first.order, -5);
    EXPECT_EQ(first.color, (platform::Color{1, 0.5f, 0.5f, 1}));
    // The path's own ends are exact; at the corner each piece reaches half a width (and a
    // pixel) past it so the outer corner is filled.
    EXPECT_TRUE(support::Near(Ends(first).first, {360, 640}, 0.01f));
    // The bed is 62 pixels wide, so the overlap is 62 / 2 + 1 = 32.
    EXPECT_TRUE(support::Near(Ends(first).second, {560 + 32, 640}, 0.01f));
    EXPECT_TRUE(support::Near(Ends(last).first, {560, 640 + 32}, 0.01f));
    EXPECT_TRUE(support::Near(Ends(last).second, {560, 440}, 0.01f));

    // Two rails a piece, drawn after the bed, parallel to it; on each side the rails of
    // both pieces reach the point where their middle lines cross.
    auto rails = Items("track_rail");
    ASSERT_EQ(rails.size(), 4u);
    // The first rail is compared with the second bed, because that bed overlaps the first piece at
    // the corner and would cover its rail if drawn later.
    EXPECT_GT(rails[0]->sequence, last.sequence);
    // The rail's middle line lies halfway between the groove and rail fractions of the half width,
    // which is 31 pixels.
    const float off = 31 * (chain::TrackLayout::groove + chain::TrackLayout::rail) / 2;
    struct Side {
        const DrawItem *a, *b;
        Vector2 miter;
    };
    // The path turns from right to up, so the inner corner is up and to the left (both minus off)
    // and the outer one is down and to the right. The rails come one side after the other, each
    // side in path order.
    for (const Side& side : {Side{rails[0], rails[1], {560 - off, 640 - off}}, Side{rails[2], rails[3], {560 + off, 640 + off}}}) {
        SCOPED_TRACE(side.miter.x);
        EXPECT_NEAR(side.a->rotation, 0, 1e-3f);
        EXPECT_NEAR(side.b->rotation, -90, 1e-3f);
        EXPECT_NEAR(side.a->center.y, side.miter.y, 1e-3f);
        EXPECT_NEAR(side.b->center.x, side.miter.x, 1e-3f);
        // The first rail must reach the crossing from the left and the second must start at or
        // below it, otherwise a gap would show in the corner.
        EXPECT_GE(Ends(*side.a).second.x, side.miter.x);
        EXPECT_GE(Ends(*side.b).first.y, side.miter.y);
        EXPECT_LT(Ends(*side.a).second.x, side.miter.x + 8) << "no rail pokes far into the other piece";
    }

    auto entry = Items("track_dot");
    auto hole = Items("hole");
    ASSERT_EQ(entry.size(), 1u);
    ASSERT_EQ(hole.size(), 1u);
    EXPECT_TRUE(support::Near(entry[0]->center, {360, 640}, 0.01f));
    EXPECT_TRUE(support::Near(hole[0]->center, {560, 440}, 0.01f));
    EXPECT_NEAR(hole[0]->size.x, 110, 1e-3f);
    EXPECT_EQ(hole[0]->order, -4) << "the hole lies over the track's end";
}

TEST_F(PathTrackTest, ALongCurvedPathMergesSegmentsButStaysOnItsWaypoints) {
    // A wide spiral in to the middle, the shape of a long level path.
    std::vector<Vector3> nodes;
    // The angle runs to 27 radians, a little over four turns, while the radius shrinks from 3.2 to
    // 0.5. Height is stretched by half.
    for (int i = 0; i <= 60; ++i) {
        float a = static_cast<float>(i) * 0.45f, r = 3.2f - static_cast<float>(i) * 0.045f;
        nodes.push_back({r * std::cos(a), r * std::sin(a) * 1.5f});
    }
    std::vector<Vector3> w = chain::PathGeometry::BuildWaypoints(nodes);
    ASSERT_GT(chain::PathGeometry::Length(w), 50.0f);
    // The path goes into slot 1 and slot 0 stays empty, so the track must really follow pathIndex.
    PathSet({}, w);
    track.pathIndex = 1;
    engine.render().BuildFrame();
    auto pieces = Items("track_bed");
    // With 301 waypoints, for example, the 300 segments must become fewer than 200 pieces.
    EXPECT_LT(pieces.size(), (w.size() - 1) * 2 / 3) << "segments merge";
    EXPECT_TRUE(support::Near(Ends(*pieces.front()).first, engine.render().WorldToScreen(w.front()), 0.01f));
    EXPECT_TRUE(support::Near(Ends(*pieces.back()).second, engine.render().WorldToScreen(w.back()), 0.01f));
    EXPECT_TRUE(support::Near(Items("hole").at(0)->center, engine.render().WorldToScreen(w.back()), 0.01f));

    // Every waypoint lies on some piece's centre line, within a pixel and a half.
    for (size_t k = 0; k < w.size(); ++k) {
        Vector2 p = engine.render().WorldToScreen(w[k]);
        float best = 1e9f;
        for (const DrawItem* item : pieces) {
            auto [a, b] = Ends(*item);
            Vector2 ab = b - a, ap = p - a;
            // h is the nearest point's place along the piece, from 0 to 1. The clamp makes a
            // waypoint beyond an end measure to that end and not to the endless line.
            float h = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
            best = std::min(best, std::hypot(ap.x - ab.x * h, ap.y - ab.y * h));
        }
        ASSERT_LE(best, 1.5f) << "waypoint " << k;
    }
}

TEST_F(PathTrackTest, DrawsNothingWithoutAPath) {
    // Builds a new frame on each call, so a count never comes from the state before the last
    // change.
    auto drawn = [&] {
        engine.render().BuildFrame();
        return Items("track_bed").size() + Items("track_rail").size() + Items("track_dot").size() + Items("hole").size();
    };
    EXPECT_EQ(drawn(), 0u) << "no path set";
    Paths& set = PathSet({{0, 0}, {1, 0}}, {{3, 3}});
    track.pathIndex = 1;
    EXPECT_EQ(drawn(), 0u) << "a path of one waypoint";
    track.pathIndex = 2;
    EXPECT_EQ(drawn(), 0u) << "no such path";
    // Going back to a valid index shows that the empty cases before it leave the component able to
    // draw.
    track.pathIndex = 0;
    EXPECT_EQ(drawn(), 5u) << "a bed, two rails, the pad and the hole";
    // The set is removed while the track still points at index 0, so the track must notice that it
    // has gone.
    engine.Destroy(&set.gameObject());
    engine.Step(support::kDt);
    EXPECT_EQ(drawn(), 0u) << "the path set is gone";
}

TEST(PathTrackShipped, EveryLevelsTrackStaysWithinTheItemBudget) {
    platform::Engine engine{support::GameConfig()};
    support::StartGame(engine);
    PathTrack& track = engine.CreateObject("track").AddComponent<PathTrack>();
    // Levels are numbered from 1 without gaps, so the number of entries is also the last level's
    // number.
    int levels = static_cast<int>(engine.content().List("levels").size());
    ASSERT_GT(levels, 0);
    for (int level = 1; level <= levels; ++level) {
        core::Attacks a = core::LoadLevel(engine.content(), level);
        platform::GameObject* set = engine.Instantiate(a.paths);
        ASSERT_NE(set, nullptr);
        for (int k = 0; k < a.numPaths; ++k) {
            track.pathIndex = k;
            size_t items = 0;
            for (const auto& item : engine.render().BuildFrame().items) items += item.objectId == track.gameObject().id();
            // The pad and the hole alone would make two items, so more than two means that some
            // track lies between them.
            EXPECT_GT(items, 2u) << level << " path " << k;
            EXPECT_LT(items, 400u) << level << " path " << k << ", " << chain::PathGeometry::Length(Paths::instance->waypoints[k]) << " long";
        }
        // Each level's set goes before the next is created, so only one is alive while its tracks
        // are counted.
        engine.Destroy(set);
        engine.Step(support::kDt);
    }
}

TEST(PathTrackContent, FieldsComeFromContent) {
    testsupport::TempDir dir;
    dir.Write("templates/t.json", R"({"format": 1, "templates": {
      "Track": {"components": [{"type": "PathTrack", "pathIndex": 1, "width": 0.5, "holeSize": 2,
                                "color": [0.5, 0.5, 1, 1], "sortingOrder": -8}]}
    }})");
    platform::Engine engine{{.contentDir = dir.path(), .echoLog = false}};
    support::StartGame(engine);
    platform::GameObject* o = engine.Instantiate("Track");
    ASSERT_NE(o, nullptr);
    auto* t = o->GetComponent<PathTrack>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pathIndex, 1);
    EXPECT_FLOAT_EQ(t->width, 0.5f);
    EXPECT_FLOAT_EQ(t->holeSize, 2);
    EXPECT_EQ(t->color, (platform::Color{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(t->sortingOrder, -8);
    // A default component has -5, so the -8 above can only have come from the template.
    EXPECT_EQ(PathTrack{}.sortingOrder, -5);
}
