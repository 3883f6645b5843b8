// The state dump as scripts and tools read it: every component entry keeps its own
// type name, whatever fields the component adds.
#include <gtest/gtest.h>

#include <string>

#include "app/Runner.h"
#include "app/StateDump.h"
#include "level/Compliment.h"
#include "level/Guide.h"
#include "level/MainController.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {
using support::kDt;
}

TEST(StateDump, EveryComponentEntryKeepsItsTypeName) {
    testsupport::TempDir dir;
    platform::Engine engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .dataDir = dir.path() / "data", .seed = 3,
                             .echoLog = false});
    support::StartGame(engine);
    app::ConfigureGame(engine);
    level::MainController::overnomore = 0;
    meta::LevelController::SetCurrentLevel(2);  // a level that opens a hint panel
    engine.LoadSceneNow(2);
    support::StepFrames(engine, 120);

    nlohmann::json dump = app::StateDump(engine);
    // The counts keep the checks below from passing on nothing: a dump without a banner, guide or
    // marble would skip its branch, and only the totals at the end would tell.
    int banners = 0, guides = 0, marbles = 0;
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"]) {
            // A component field written over the type key as a number or null stops the test here,
            // before get<std::string>() would throw on it.
            ASSERT_TRUE(c["type"].is_string()) << o["path"] << ": " << c.dump();
            const std::string type = c["type"].get<std::string>();
            // A type overwritten with other text is still a string, so it is looked up in the
            // registry as well: a marble whose sphereType text had replaced "Sphere" would fail
            // here.
            EXPECT_NE(engine.registry().Find(type), nullptr) << o["path"] << ": \"" << type << "\" names no component";
            if (type == "Compliment") {
                ++banners;
                EXPECT_TRUE(c.contains("complimentType"));
                EXPECT_TRUE(c["complimentType"].is_null()) << "nothing praised yet";
            }
            if (type == "Sphere") {
                ++marbles;
                EXPECT_TRUE(c["sphereType"].is_string()) << c.dump();
            }
            if (type == "Guide") {
                ++guides;
                // The guide's kind has a key of its own beside type, so both can be read from one
                // entry.
                EXPECT_TRUE(c["guideType"].is_string()) << c.dump();
            }
        }
    EXPECT_EQ(banners, 1);
    EXPECT_GT(guides, 0) << "the hint panels are in the dump";
    EXPECT_GT(marbles, 0) << "the launcher's marbles are in the dump";
}
