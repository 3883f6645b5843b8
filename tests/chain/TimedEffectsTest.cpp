// Chain-wide pause and backward roll: how long they last, how they overlap and which
// heads take part.
#include <gtest/gtest.h>

#include "chain/ChainFixture.h"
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
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine->Step(kDt);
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
