/*
 * Checks how a path set turns its node components into waypoint lists, and whether the shipped
 * levels' paths fit the game. Instantiating a template builds the lists at once and makes that set
 * Paths::instance, which the shipped test then reads for each level in turn. Since the instance is
 * shared, the order in which sets are created and destroyed matters, and a destroyed set is given
 * one step to go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Runner.h"
#include "chain/PathGeometry.h"
#include "chain/PathNodes.h"
#include "chain/Paths.h"
#include "core/LevelLoader.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using chain::Paths;

namespace {
using support::kDt;

std::unique_ptr<platform::Engine> Boot(const std::filesystem::path& contentDir) {
    return support::StartGameEngine({.contentDir = contentDir, .echoLog = false});
}
}  // namespace

// Lists follow the order of the PathNodes components. A component with one node gives a list of
// just that point, and a set with one component leaves its second list empty.
TEST(Paths, BuildsOneWaypointListPerNodeComponentWhenCreated) {
    testsupport::TempDir dir;
    dir.Write("templates/p.json", R"({"format": 1, "templates": {
      "Pair": {"components": [{"type": "Paths"},
                              {"type": "PathNodes", "nodes": [[0, 0], [1, 0]]},
                              {"type": "PathNodes", "nodes": [[3, 3, 0]]}]},
      "Single": {"components": [{"type": "Paths"}, {"type": "PathNodes", "nodes": [[0, 0], [0, 1], [1, 1]]}]}
    }})");
    auto engine = Boot(dir.path());
    platform::GameObject* pair = engine->Instantiate("Pair");
    ASSERT_NE(pair, nullptr);
    Paths* first = pair->GetComponent<Paths>();
    EXPECT_EQ(Paths::instance, first);
    EXPECT_EQ(first->waypoints[0].size(), 20u);
    EXPECT_EQ(first->waypoints[1], (std::vector<platform::Vector3>{{3, 3, 0}}));

    platform::GameObject* single = engine->Instantiate("Single");
    Paths* second = single->GetComponent<Paths>();
    EXPECT_EQ(Paths::instance, second) << "the path set created last";
    EXPECT_EQ(second->waypoints[0].size(), 25u);
    EXPECT_TRUE(second->waypoints[1].empty());

    // The older set must not clear the shared instance as it goes, because by then the instance
    // belongs to the newer one.
    engine->Destroy(pair);
    engine->Step(kDt);
    EXPECT_EQ(Paths::instance, second) << "an older path set going leaves the newer one in place";
    engine->Destroy(single);
    engine->Step(kDt);
    EXPECT_EQ(Paths::instance, nullptr);
}

TEST(ShippedPaths, EveryLevelsPathsAreLongAndOnTheBoard) {
    auto engine = Boot(MARBLECHAIN_CONTENT_DIR);
    int levels = static_cast<int>(engine->content().List("levels").size());
    bool closedPath = false;
    for (int level = 1; level <= levels; ++level) {
        core::Attacks a = core::LoadLevel(engine->content(), level);
        platform::GameObject* set = engine->Instantiate(a.paths);
        ASSERT_NE(set, nullptr) << level;
        auto nodes = set->GetComponents<chain::PathNodes>();
        // One node component per path is what lets nodes[k] and waypoints[k] below stand for the
        // same path.
        ASSERT_EQ(static_cast<int>(nodes.size()), a.numPaths) << level;
        for (int k = 0; k < a.numPaths; ++k) {
            const auto& w = Paths::instance->waypoints[k];
            // Room for a wave of 50 balls 0.52 apart, and inside the board above the launcher.
            float length = chain::PathGeometry::Length(w);
            EXPECT_GE(length, 25.0f) << level << " path " << k;
            EXPECT_LE(length, 60.0f) << level << " path " << k;
            for (const auto& p : w) {
                EXPECT_TRUE(p.x >= -3.0f && p.x <= 3.0f && p.y >= -4.5f && p.y <= 5.5f)
                    << level << " path " << k << " leaves the board at " << p.x << ", " << p.y;
                // Stops at the first point outside, so a path that leaves the board is reported
                // once and not for each later point.
                if (!(p.x >= -3.0f && p.x <= 3.0f && p.y >= -4.5f && p.y <= 5.5f)) break;
            }
            // The signed size keeps i + 1 < size right even for an empty list. The limit of 0.26
            // is half the 0.52 spacing of the balls.
            for (int i = 0; i + 1 < static_cast<int>(w.size()); ++i)
                ASSERT_LT(chain::PathGeometry::SegmentLength(w, i), 0.26f) << level << " path " << k << " segment " << i;
            // Closed means that the first and last nodes are exactly equal, so a path whose ends
            // merely come near each other does not count.
            closedPath = closedPath || nodes[k]->nodes.front() == nodes[k]->nodes.back();
        }
        engine->Destroy(set);
        engine->Step(kDt);
    }
    EXPECT_TRUE(closedPath) << "one shipped path is a closed loop";
}
