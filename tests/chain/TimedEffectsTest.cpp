// Chain-wide pause and backward roll: how long they last, how they overlap and which
// heads take part.
#include <gtest/gtest.h>

#include "chain/ChainFixture.h"
#include "chain/MatchFixture.h"
#include "core/GameState.h"

using chain::Sphere;
using chain::SphereController;
using chaintest::ChainFixture;
using chaintest::kDt;

namespace {
struct Effects : ChainFixture {
    Sphere* head = nullptr;
    Sphere* second = nullptr;

    void SetUp() override {
        ChainFixture::SetUp();
        driver->sphereControllers.push_back(ctrl->Self<SphereController>());
        ctrl->defaultSpeed = 1.0f;
        head = AddBall(5.0f);
        second = AddBall(4.48f, head);
        Settle({head, second}, 1.0f);
    }
    void Seconds(float s) {
        support::StepSeconds(*engine, s);
    }
    float X() const { return head->transform().position().x; }
};
}  // namespace

TEST_F(Effects, OverlappingPausesEndFiveSecondsAfterTheFirstButTheWaitRunsToTheLast) {
    SphereController::Pause();
    float x = X();
    Seconds(3);
    EXPECT_FLOAT_EQ(X(), x) << "paused heads stand still";
    EXPECT_FLOAT_EQ(second->transform().position().x, 4.48f);
    SphereController::Pause();
    EXPECT_NEAR(SphereController::endPausedTime, platform::Time::time() + 5, 1e-4f);
    Seconds(2.1f);
    EXPECT_FALSE(SphereController::isPausing) << "the first call's end lets the chains go";
    Seconds(0.5f);
    EXPECT_GT(X(), x);
}

// The pause item's five seconds are of play: a dialog or a video over it neither moves the
// chains nor uses the pause up.
TEST_F(Effects, APauseItemsTimeStandsWhileTheLevelIsHeld) {
    const struct {
        const char* what;
        void (*hold)(bool);
    } cases[] = {
        {"a dialog", [](bool on) { core::GameState::pauseGame = on; }},
        {"a video", [](bool on) { core::GameState::videosShowing = on ? 1 : 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SphereController::Pause();
        const float x = X();
        Seconds(2);
        c.hold(true);
        Seconds(10);
        EXPECT_FLOAT_EQ(X(), x) << "held: nothing moves";
        c.hold(false);
        Seconds(2.9f);
        EXPECT_TRUE(SphereController::isPausing) << "three seconds of the pause were left";
        EXPECT_FLOAT_EQ(X(), x);
        Seconds(0.2f);
        EXPECT_FALSE(SphereController::isPausing);
        Seconds(0.5f);
        EXPECT_GT(X(), x);
    }
}

TEST_F(Effects, BackwardEndsAPauseAndRollsBackUntilItsOwnEnd) {
    SphereController::Pause();
    Seconds(1);
    SphereController::Backward();
    EXPECT_FALSE(SphereController::isPausing);
    float x = X();
    engine->Step(kDt);
    EXPECT_TRUE(head->isBackwarding);
    EXPECT_EQ(head->direction(), -1);
    EXPECT_FLOAT_EQ(head->speed, 2.5f);
    Seconds(0.5f);
    EXPECT_LT(X(), x);
    Seconds(0.9f);
    EXPECT_FALSE(head->isBackwarding);
    EXPECT_EQ(head->direction(), 1);
    EXPECT_FLOAT_EQ(head->speed, 1.0f) << "back to the speed it had";
    EXPECT_TRUE(core::GameState::IsNormal());
}

TEST_F(Effects, TwoOverlappingBackwardsKeepRollingUntilTheLastEnd) {
    SphereController::Backward();
    Seconds(1);
    SphereController::Backward();
    Seconds(0.4f);
    // The first end restored the head; the second entry still stands, so it backs again.
    EXPECT_TRUE(core::GameState::IsBackwarding());
    engine->Step(kDt);
    EXPECT_TRUE(head->isBackwarding);
    Seconds(1.0f);
    EXPECT_FALSE(core::GameState::IsBackwarding());
    EXPECT_FALSE(head->isBackwarding);
    EXPECT_EQ(head->direction(), 1);
}

TEST_F(Effects, AHeadStillEasingOrBeingPushedDoesNotBackUntilItReachesTheLevelSpeed) {
    head->SetSpeedAtOnce(3.0f);  // e.g. pushed to make room for a shot
    SphereController::Backward();
    engine->Step(kDt);
    EXPECT_FALSE(head->isBackwarding);
    EXPECT_EQ(head->direction(), 1);
    head->SetSpeedAtOnce(1.0f);
    engine->Step(kDt);
    EXPECT_TRUE(head->isBackwarding);
}

TEST_F(Effects, TheContinueOffersBackwardLeavesAPauseInForceAndPutsTheLevelInPlay) {
    driver->status = level::MainController::Status::Completed;
    SphereController::Pause();
    SphereController::BackwardAds();
    EXPECT_TRUE(SphereController::isPausing);
    EXPECT_EQ(driver->status, level::MainController::Status::Playing);
    float x = X();
    engine->Step(kDt);
    EXPECT_FALSE(head->isBackwarding) << "paused heads stay paused";
    EXPECT_FLOAT_EQ(X(), x);
    Seconds(5.1f);
    EXPECT_FALSE(core::GameState::IsBackwarding()) << "ends after five seconds";
}

struct SlowLevels : chaintest::MatchFixture {
    void SetUp() override {
        MatchFixture::SetUp();
        driver->sphereControllers.push_back(ctrl->Self<SphereController>());
    }
};

TEST_F(SlowLevels, APartAShotHasJoinedPausesAndBacksAtEveryLevelSpeed) {
    // The join leaves the level speed as (v + 3.5) - 3.5 + v - v in floats: a few 1e-8 off
    // at slow speeds.
    for (float level : {0.05f, 0.1f, 0.35f, 0.9f}) {
        SCOPED_TRACE(level);
        ctrl->defaultSpeed = level;
        auto seg = AddSegment({"Sphere3", "Sphere2", "Sphere4", "Pusher"}, 5.0f);
        Settle(seg, level);
        Sphere* shot = Fire("Sphere1", {seg[0]->transform().position().x - 0.3f, -1.5f, 0}, {0, 1, 0});
        StepUntil([&] { return shot->status == Sphere::Status::Moving; });
        ASSERT_EQ(shot->leader(), seg[0]) << "joined behind the front ball";
        ASSERT_TRUE(core::GameState::IsNormal());

        SphereController::Pause();
        float x = seg[0]->transform().position().x;
        support::StepFrames(*engine, 30);
        EXPECT_FLOAT_EQ(seg[0]->transform().position().x, x) << "the joined part stands still";
        SphereController::Backward();
        engine->Step(kDt);
        EXPECT_TRUE(seg[0]->isBackwarding) << "and rolls back";
        EXPECT_EQ(seg[0]->direction(), -1);

        // The roll ends, and so does the pause's own timer before the next speed's pause.
        support::StepFrames(*engine, 60 * 5);
        ASSERT_TRUE(core::GameState::IsNormal());
        for (auto& r : std::vector<platform::Ref<Sphere>>(ctrl->spheres))
            if (Sphere* s = r.get()) s->MyDestroy();
        engine->Step(kDt);
    }
}

// The part's flagged head goes in the middle of the roll: the ball that takes over rolls
// back with it and must still turn forward at the end, or the chain sits at the entry for
// good and the level never ends.
TEST_F(Effects, AHeadThatTookOverDuringTheBackwardTurnsForwardAtItsEnd) {
    SphereController::Backward();
    engine->Step(kDt);
    ASSERT_TRUE(head->isBackwarding);
    head->MyDestroy();
    engine->Step(kDt);
    ASSERT_TRUE(second->isHeader());
    EXPECT_EQ(second->direction(), -1) << "the new head rolls back with its part";
    EXPECT_FALSE(second->isBackwarding);
    Seconds(1.6f);
    EXPECT_FALSE(core::GameState::IsBackwarding());
    EXPECT_EQ(second->direction(), 1);
    EXPECT_FLOAT_EQ(second->speed, 1.0f) << "back at the level speed";
}

// A roll-back with nothing behind it reaches the entry: it ends there, the part stands,
// and the launcher (which waits for every roll-back) may fire again.
TEST_F(Effects, ARollBackWithNothingBehindEndsAtTheEntry) {
    auto entry = std::make_shared<core::GameState::Entry>(core::GameState::State::Reversing);
    ctrl->DoReverse(*second, entry);
    entry.reset();
    engine->Step(kDt);
    ASSERT_TRUE(core::GameState::IsReversing());
    EXPECT_EQ(head->direction(), -1);
    Seconds(3);
    EXPECT_FALSE(core::GameState::IsReversing()) << "a roll-back that never ends";
    EXPECT_EQ(head->direction(), 1);
    EXPECT_FLOAT_EQ(head->speed, 0.0f);
    EXPECT_TRUE(core::GameState::IsNormal());
}
