// The level goal: the marbles carry its count, every ghost the player removes lowers it,
// and the level is won once, the moment it reaches 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bosses/Cannon.h"
#include "chain/ChainFixture.h"

namespace {

using chain::Sphere;

// Each test places a goal, adds marbles after it and steps once, so that they take its count into
// the static Sphere::target. Removing a ghost changes that static at once, while the goal's
// Muctieu and the driver's completed state are checked after a further step. The static is shared
// by all tests, so the fixture zeroes it before and after each one.
struct Goal : chaintest::ChainFixture {
    bosses::MucTieu* goal = nullptr;
    void SetUp() override {
        ChainFixture::SetUp();
        Sphere::target = 0;
    }
    void TearDown() override {
        ChainFixture::TearDown();
        Sphere::target = 0;
    }
    // The object stays inactive until the flag and count are set, so the goal wakes with these
    // values and not its defaults.
    bosses::MucTieu& Place(int count, bool active = true) {
        auto& o = engine->CreateObject("Goal");
        o.SetActive(false);
        goal = &o.AddComponent<bosses::MucTieu>();
        goal->IsMucTieu = active;
        goal->Muctieu = count;
        o.SetActive(true);
        engine->Step(chaintest::kDt);
        return *goal;
    }
};

}  // namespace

TEST_F(Goal, EveryGhostThePlayerRemovesCountsAndOneInTheHoleDoesNot) {
    struct Case {
        const char* what;
        std::function<void(Sphere&)> remove;
        int left;  // of 3
    };
    const Case cases[] = {
        {"burst, as the hammer, the ultimate and area effects do", [](Sphere& s) { s.Explode(); }, 2},
        {"taken away, as a shot does", [](Sphere& s) { s.MyDestroy(); }, 2},
        {"removed twice over counts once",
         [](Sphere& s) {
             s.MyDestroy();
             s.MyDestroy();
         },
         2},
        {"into the hole",
         [](Sphere& s) {
             // Set before the removal, because this flag is all that sets the case apart from a
             // shot: 3 stays 3.
             s.isFallingHole = true;
             s.MyDestroy();
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest runs SetUp before the first case and TearDown after the last, so this order keeps
        // the calls paired and starts every case from 3 again.
        TearDown();
        platform::ProcessState::ResetAll();
        SetUp();
        Place(3);
        auto seg = AddSegment({"Sphere1", "Ghost", "Sphere2"}, 6.0f);
        engine->Step(chaintest::kDt);
        ASSERT_EQ(Sphere::target, 3) << "a marble takes the goal's count when it starts";
        c.remove(*seg[1]);
        EXPECT_EQ(Sphere::target, c.left);
        engine->Step(chaintest::kDt);
        EXPECT_EQ(goal->Muctieu, c.left) << "and the marbles hand it back";
        seg[0]->MyDestroy();  // a plain marble is no ghost
        EXPECT_EQ(Sphere::target, c.left);
        EXPECT_FALSE(driver->completed());
    }
}

TEST_F(Goal, TheLastGhostWinsTheLevel) {
    Place(1);
    auto seg = AddSegment({"Sphere1", "Ghost", "Sphere2", "Sphere3"}, 6.0f);
    engine->Step(chaintest::kDt);
    // Three plain marbles remain, so the win comes from the count going 1 to 0, not from an
    // emptied chain.
    seg[1]->Explode();
    engine->Step(chaintest::kDt);
    EXPECT_TRUE(driver->completed());
    EXPECT_TRUE(driver->isWin);
    EXPECT_EQ(goal->Muctieu, 0);
}

TEST_F(Goal, AGoalOfZeroWinsOnTheFirstFrameAMarbleExistsAndAnInactiveGoalNever) {
    Place(0);
    engine->Step(chaintest::kDt);
    EXPECT_FALSE(driver->completed()) << "no marble yet";
    AddSegment({"Sphere1"}, 6.0f);
    engine->Step(chaintest::kDt);
    EXPECT_TRUE(driver->completed());
    EXPECT_TRUE(driver->isWin);

    TearDown();
    platform::ProcessState::ResetAll();
    SetUp();
    // Same count and marble as above; only the cleared flag holds back the win.
    Place(0, false);
    AddSegment({"Sphere1"}, 6.0f);
    engine->Step(chaintest::kDt * 10);
    EXPECT_FALSE(driver->completed());
}
