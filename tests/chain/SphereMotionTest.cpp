// Chain ball motion: heads along the path, followers behind their leaders, the hole,
// speed easing and the pause test's approximate equality.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chain/ChainFixture.h"
#include "platform/Math.h"

using chain::Sphere;
using chaintest::ChainFixture;
using chaintest::kDt;

namespace {
platform::Vector3 Vector3Of(float x, float y) { return {x, y, 0}; }
}  // namespace

// The balls start 0.52 apart, which is one spacing, or twice the 0.26 radius. Each follower is
// placed from the ball directly ahead, so the leader has to move first and the new position runs
// down the chain within one step.
TEST_F(ChainFixture, FollowersSitOneSpacingBehindTheirMovedLeader) {
    Sphere* head = AddBall(3.0f);
    Sphere* second = AddBall(2.48f, head);
    Sphere* third = AddBall(1.96f, second);
    Settle({head, second, third}, 6.0f);
    engine->Step(kDt);
    // A speed of 6.0 over one step of 1/60 second moves the head 0.1, from 3.0 to 3.1. The
    // followers then belong at 3.1 - 0.52 = 2.58 and 2.58 - 0.52 = 2.06.
    EXPECT_NEAR(head->transform().position().x, 3.1f, 1e-4f);
    // Placed behind the leader's new position in the same frame, not last frame's.
    EXPECT_NEAR(second->transform().position().x, 2.58f, 1e-4f);
    EXPECT_NEAR(third->transform().position().x, 2.06f, 1e-4f);
    // Waypoints lie 0.1 apart and pathIndex is the waypoint just passed, so x = 2.58 falls in
    // segment 25, from 2.5 to 2.6.
    EXPECT_EQ(second->pathIndex, 25);
    EXPECT_FLOAT_EQ(third->speed, 6.0f) << "followers copy the head's speed";
}

// The head moves 0.01 to 0.31, so its follower belongs at 0.31 - 0.52 = -0.21, before the start of
// the path. With no such place, neither the position nor pathIndex may change.
TEST_F(ChainFixture, AFollowerThatCannotBePlacedStaysPut) {
    Sphere* head = AddBall(0.3f);
    Sphere* follower = AddBall(0.05f, head);
    follower->pathIndex = 7;  // deliberately odd, so a write would show
    Settle({head, follower}, 0.6f);
    engine->Step(kDt);
    EXPECT_NEAR(head->transform().position().x, 0.31f, 1e-4f);
    EXPECT_EQ(follower->transform().position().x, 0.05f);
    EXPECT_EQ(follower->pathIndex, 7) << "pathIndex is written only when a place exists";
}

TEST_F(ChainFixture, AHeadPassesSeveralWaypointsInOneFrame) {
    Sphere* head = AddBall(1.0f);
    Settle({head}, 57.0f);  // 0.95 per frame, past nine waypoints
    engine->Step(kDt);
    // The head goes from 1.0 to 1.95, and segment 19 runs from 1.9 to 2.0. Advancing one waypoint
    // per frame would leave pathIndex at 11.
    EXPECT_EQ(head->pathIndex, 19);
    EXPECT_NEAR(head->transform().position().x, 1.95f, 1e-4f);
}

TEST_F(ChainFixture, AHeadMovingBackNeverGoesBelowSegmentZero) {
    Sphere* head = AddBall(0.35f);
    Settle({head}, 6.0f);  // 0.1 per frame
    head->SetDirection(-1);
    engine->Step(kDt);
    // One step back takes the head from 0.35 to 0.25, in segment 2. Eight more steps would carry
    // it to -0.55 if nothing held it at the start of the path.
    EXPECT_EQ(head->pathIndex, 2);
    support::StepFrames(*engine, 8);
    EXPECT_EQ(head->pathIndex, 0);
    EXPECT_LE(std::fabs(head->transform().position().x), 0.1f) << "it stays about waypoint 0";
    EXPECT_EQ(head->status, Sphere::Status::Moving);
}

// What a head leaves behind when it reaches the hole.
struct FallCase {
    const char* name;
    Sphere::Type type;
    // Sets both the ball's own flag and a game state entry; the fall has to end that entry.
    bool replacingPusher;
    float followerSpeed;
    // How much driver->numBallFallHoles must grow in this case; a pusher adds nothing.
    int fallen;
};

TEST_F(ChainFixture, AHeadReachingTheHoleHandsOnItsSpeed) {
    const FallCase cases[] = {
        {"ball", Sphere::Type::Sphere2, false, 6.0f, 1},
        {"ball replacing a pusher", Sphere::Type::Sphere3, true, 6.0f - 3.4f, 1},
        {"pusher", Sphere::Type::Pusher, false, 6.0f, 0},
    };
    // The driver's counter runs on through all cases, so each case compares the growth since the
    // one before.
    int fallenBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One step of 0.1 carries the head from 9.95 over the end of the path, so the fall and the
        // handover happen in the same step.
        Sphere* head = AddBall(9.95f);
        head->type = c.type;
        Sphere* next = AddBall(9.43f, head);
        Settle({head, next}, 6.0f);
        if (c.replacingPusher) {
            head->replacingPusher = true;
            core::GameState::BeginReplacingPusher();
        }
        // The fallen head is freed at the end of the step: look at it while it goes.
        bool fell = false;
        head->onDestroyed.push_back([&](Sphere& s) { fell = s.isFallingHole; });
        // This reference reads null once the object is destroyed. The plain head pointer dangles
        // after the step and must not be used there.
        platform::Ref<platform::GameObject> object = head->gameObject().Self();
        engine->Step(kDt);
        EXPECT_TRUE(fell);
        EXPECT_EQ(object.get(), nullptr);
        EXPECT_TRUE(next->isHeader());
        EXPECT_FLOAT_EQ(next->speed, c.followerSpeed);
        EXPECT_EQ(driver->numBallFallHoles - fallenBefore, c.fallen);
        EXPECT_FALSE(core::GameState::IsReplacingPusher());
        EXPECT_EQ(ctrl->spheres.size(), 1u) << "the fallen head left the list";
        fallenBefore = driver->numBallFallHoles;
        // Remove the survivor and empty the list, or the next case would not end with exactly one
        // ball in it.
        engine->Destroy(&next->gameObject());
        ctrl->spheres.clear();
    }
}

TEST_F(ChainFixture, ATraceRunnerLeavesThroughTheHoleUncountedAndIgnoresThePause) {
    auto* runner = AddBall<chain::Trace>(9.0f, nullptr, false);
    Settle({runner}, 6.0f);
    core::GameState::pauseGame = true;
    platform::Ref<platform::GameObject> object = runner->gameObject().Self();
    // At 0.1 per frame the runner needs about ten frames from 9.0 to the end of the path; twelve
    // leave a margin, and the loop stops as soon as the object is gone.
    for (int i = 0; i < 12 && object.get(); ++i) engine->Step(kDt);
    EXPECT_EQ(object.get(), nullptr) << "it left through the hole";
    EXPECT_EQ(driver->numBallFallHoles, 0);
}

TEST_F(ChainFixture, SetSpeedEasesOverTheRemainingSlowDownTime) {
    Sphere* head = AddBall(1.0f);
    Settle({head}, 1.0f);
    head->SetDirection(-1);  // stays on the path for the whole ease
    head->tweeningTo = 1.0f;
    ctrl->endSlowDownTime = platform::Time::time() + 2.0f;
    head->SetSpeed(5.0f);
    // SetSpeed puts the given speed in place at once. The ease down to tweeningTo only shows in
    // the steps that follow.
    EXPECT_FLOAT_EQ(head->speed, 5.0f);
    support::StepFrames(*engine, 60);
    EXPECT_NEAR(head->speed, 3.0f, 0.01f) << "linear, halfway after one of two seconds";
    // 121 frames in all, one more than the two seconds need, so rounding in the clock cannot leave
    // the ease unfinished.
    support::StepFrames(*engine, 61);
    EXPECT_FLOAT_EQ(head->speed, 1.0f);
    EXPECT_FALSE(head->tweeningTo.has_value()) << "the ease's end empties tweeningTo";

    // No slow-down time left: at once, and tweeningTo keeps its value.
    head->tweeningTo = 1.0f;
    ctrl->endSlowDownTime = platform::Time::time() - 1.0f;
    head->SetSpeed(5.0f);
    // The head goes straight to the ease's target, 1.0, and not to the 5.0 passed in.
    EXPECT_FLOAT_EQ(head->speed, 1.0f);
    EXPECT_EQ(head->tweeningTo, 1.0f);

    // A pushed head takes the speed as given, and SetSpeedAtOnce stops a running ease.
    ctrl->endSlowDownTime = platform::Time::time() + 2.0f;
    head->pushing = true;
    head->SetSpeed(5.0f);
    EXPECT_FLOAT_EQ(head->speed, 5.0f);
    head->pushing = false;
    head->SetSpeed(5.0f);
    head->SetSpeedAtOnce(2.0f);
    // An ease still running would have overwritten the 2.0 during these ten frames.
    support::StepFrames(*engine, 10);
    EXPECT_FLOAT_EQ(head->speed, 2.0f);
}

TEST_F(ChainFixture, ANewHeadRollsInAtFourAndSlowsToTheLevelSpeed) {
    ctrl->endSlowDownTime = platform::Time::time() + 1.0f;
    Sphere* head = AddBall(1.0f);
    engine->Step(kDt);
    EXPECT_EQ(head->tweeningTo, ctrl->defaultSpeed);
    // The ease starts inside the first step, when the clock has already moved on by kDt, so it
    // covers the drop from 4 to 1 in 1 - kDt seconds. One frame of it takes off 3/59, about 0.051.
    EXPECT_NEAR(head->speed, 4.0f - 3.0f * kDt / (1 - kDt), 1e-4f) << "one frame into the ease from 4";
    support::StepFrames(*engine, 62);
    EXPECT_FLOAT_EQ(head->speed, ctrl->defaultSpeed);
}

TEST(SpeedEquality, IsRelativeWithAFloorOfEightSmallestFloats) {
    using platform::Mathf::Approximately;
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.0f + 3e-6f));
    EXPECT_TRUE(Approximately(1000.0f, 1000.0f + 5e-4f));
    // Next to zero the relative margin vanishes and only the floor counts. The comparison is
    // strict: a difference of 7 smallest floats passes and one of 8 does not.
    EXPECT_TRUE(Approximately(0.0f, 7 * tiny));
    EXPECT_FALSE(Approximately(0.0f, 8 * tiny));
    EXPECT_FALSE(Approximately(0.0f, std::numeric_limits<float>::min())) << "not the smallest normal float";
}

TEST_F(ChainFixture, ThePauseStopsHeadsAtTheLevelSpeedOnly) {
    Sphere* atLevel = AddBall(5.0f);
    Sphere* nearly = AddBall(3.0f);
    Sphere* easing = AddBall(1.0f);
    Settle({atLevel, nearly, easing}, 0);
    atLevel->SetSpeedAtOnce(ctrl->defaultSpeed * (1 + 5e-7f));
    nearly->SetSpeedAtOnce(ctrl->defaultSpeed + 2e-5f);
    easing->SetSpeedAtOnce(4.0f);
    Sphere* behind = AddBall(4.48f, atLevel);
    // The static flag asks all chains to pause, while each ball's own isPausing tells whether it
    // has obeyed. A head obeys only if its speed passes for the level speed: a relative error of
    // 5e-7 does, an offset of 2e-5 does not.
    chain::SphereController::isPausing = true;
    engine->Step(kDt);
    EXPECT_TRUE(atLevel->isPausing);
    EXPECT_EQ(atLevel->transform().position().x, 5.0f);
    EXPECT_TRUE(behind->isPausing) << "followers copy the standstill";
    EXPECT_FALSE(nearly->isPausing);
    EXPECT_GT(nearly->transform().position().x, 3.0f);
    EXPECT_GT(easing->transform().position().x, 1.0f) << "a head still easing keeps moving";
}

TEST(SpeedTest, SpeedsEqualUpToTheRoundingOfTheirArithmetic) {
    struct Case {
        float a, b;
        bool same;
    } cases[] = {
        {0.05f, (0.05f + 3.5f) - 3.5f + 0.05f - 0.05f, true},  // a join at a slow level
        {0.1f, (0.1f + 3.5f + 3.4f) - 3.4f - 3.5f, true},       // a push and a replacement undone
        {1.0f, 1.0f + 2e-5f, false},
        {0.05f, 0.05f + 2e-5f, false},
        {0.05f, 0.0f, false},                                    // stopped is not the level speed
        {400.0f, 400.0f * (1 + 5e-7f), true},                    // large speeds keep a relative margin
        {400.0f, 400.0f * (1 + 5e-6f), false},
    };
    // A relative margin alone would be too tight for slow balls. Floats near 3.55 are about 2.4e-7
    // apart, so adding 3.5 to 0.05 can lose 1.2e-7, which is already 2.4e-6 of the speed.
    for (const Case& c : cases) EXPECT_EQ(Sphere::SameSpeed(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST_F(ChainFixture, RollingTurnsTheBallAsAWorldSpaceEulerRotation) {
    auto& parent = engine->CreateObject("Turned");
    // With the parent turned, world and local axes differ, so a rotation applied in the wrong
    // space would show.
    parent.transform().SetEulerAngles({0, 0, 30});
    auto& ballObject = engine->CreateObject("Ball", &parent);
    auto& ball = ballObject.AddComponent<Sphere>();
    auto& reference = engine->CreateObject("Reference", &parent);
    ballObject.transform().SetLocalEulerAngles({10, 20, 5});
    reference.transform().SetLocalEulerAngles({10, 20, 5});
    ball.pathIndex = -1;  // no path: the axis keeps its value
    ball.rotateAxis = Vector3Of(0.6f, -0.8f);
    engine->Step(kDt);
    // Read after the step, so the last check measures the turn made by UpdateRotation alone.
    const platform::Quaternion before = ballObject.transform().rotation();
    ball.UpdateRotation(2.5f);
    reference.transform().Rotate(ball.rotateAxis * (kDt * -160.0f * 2.5f), platform::Space::World);
    platform::Quaternion a = ballObject.transform().rotation(), b = reference.transform().rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-6f);
    EXPECT_GT(platform::Quaternion::Angle(a, before), 1.0f) << "it did turn";
}
