/*
 * Builds a MonoUtils component from a template file in a temporary folder and checks that its
 * fields match the JSON and that the static `instance` follows the life of its object. The second
 * test builds no object itself and only asks the content check to report a template name that is
 * not defined. Both write the file before they make the engine that reads the folder.
 */
#include <gtest/gtest.h>

#include "app/Runner.h"
#include "core/MonoUtils.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "support/Harness.h"
#include "support/TempDir.h"

TEST(MonoUtils, FieldsComeFromContentAndInstanceFollowsTheObject) {
    testsupport::TempDir dir;
    dir.Write("templates/t.json", R"({"format": 1, "templates": {
      "Ball": {}, "Spark": {},
      "Holder": {"components": [{"type": "MonoUtils", "spheres": ["Ball", "Ball"], "pusher": "Ball",
                                 "items": ["Spark", "Ball"], "levelCannon": [3, 8], "coinMoveTarget": "Coins",
                                 "iceCoverSprites": ["ice_1", "ice_2"], "breakIceFx": ["Spark"]}],
                 "children": [{"name": "Coins", "position": [1, 5, 0]}]}
    }})");
    platform::Engine engine({.contentDir = dir.path(), .echoLog = false});
    support::StartGame(engine);
    EXPECT_EQ(core::MonoUtils::instance, nullptr);
    platform::GameObject* holder = engine.Instantiate("Holder");
    ASSERT_NE(holder, nullptr);
    auto* m = core::MonoUtils::instance;
    ASSERT_EQ(m, holder->GetComponent<core::MonoUtils>());
    EXPECT_EQ(m->spheres.size(), 2u);
    EXPECT_EQ(m->pusher.name, "Ball");
    EXPECT_EQ(m->items[0].name, "Spark");
    EXPECT_EQ(m->levelCannon, (std::vector<int>{3, 8}));
    // The JSON gives only the name "Coins"; the field must end up pointing at the child object of
    // that name.
    ASSERT_TRUE(m->coinMoveTarget);
    EXPECT_EQ(m->coinMoveTarget->name(), "Coins");
    EXPECT_EQ(m->iceCoverSprites[1], "ice_2");
    EXPECT_EQ(m->numDroppingBomb, 0);
    engine.Destroy(holder);
    // The pointer is read after a step, so the test does not demand that Destroy clears it at
    // once.
    engine.Step(support::kDt);
    EXPECT_EQ(core::MonoUtils::instance, nullptr);
}

TEST(MonoUtils, AnUnknownTemplateNameIsAContentError) {
    testsupport::TempDir dir;
    dir.Write("templates/t.json", R"({"format": 1, "templates": {
      "Holder": {"components": [{"type": "MonoUtils", "bomb": "Bomb_Nope"}]}}})");
    platform::Engine engine({.contentDir = dir.path(), .echoLog = false});
    // StartGame is not called here, so the game's types are registered directly before the check.
    app::RegisterGameTypes(engine.registry());
    auto problems = engine.content().Check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("MonoUtils.bomb: unknown template \"Bomb_Nope\""), std::string::npos) << problems[0];
}
