// Special shots meeting a chain and shots meeting special chain balls. The fixture path
// runs along x towards the hole at x = 10; shots come up from below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain/MatchFixture.h"
#include "core/GameState.h"

using chain::Sphere;
using chaintest::kDt;
using chaintest::MatchFixture;
using Status = Sphere::Status;
using Type = Sphere::Type;

namespace {
// Fires at the ball and runs until the shot's flight is over.
void HitBall(MatchFixture& f, const char* shotTemplate, Sphere& target) {
    Sphere* shot = f.Fire(shotTemplate, {target.transform().position().x, -1.5f, 0}, {0, 1, 0});
    platform::Ref<Sphere> ref = shot->Self<Sphere>();
    f.StepUntil([&] { return !MatchFixture::Live(ref) || ref.get()->status != Status::Flying; });
}
}  // namespace

TEST_F(MatchFixture, ABombExplodesTwoOnEachSideRecolouringHiddenOnesThenTheGapCloses) {
    // Y Y R B [G] H Y Y R P: the bomb hits G and flags R B G H Y (the hidden one gets one
    // of the first four colours). The front Y Y then roll back onto the Y behind: a run.
    auto seg = AddSegment({"Sphere4", "Sphere4", "Sphere1", "Sphere3", "Sphere2", "Hidden", "Sphere4", "Sphere4", "Sphere1", "Pusher"}, 8.0f);
    seg[5]->hiddenType = Type::Sphere5;
    Settle(seg, 0.0f);
    HitBall(*this, "Bomb", *seg[4]);
    engine->Step(kDt);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere4", "Sphere4", "Sphere4", "Sphere1", "Pusher"}));
    EXPECT_EQ(score->Number(), 5 * 6 * 13);
    StepUntil([&] { return core::GameState::IsNormal(); });
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere1", "Pusher"}));
    EXPECT_EQ(score->Number(), 5 * 6 * 13 + 3 * 4 * 13);
    for (const auto& e : chain::SphereController::currentTypes) EXPECT_NE(e.type, Type::Sphere5) << "the hidden colour left the census";
}

TEST_F(MatchFixture, FireClearsItsColourFromOneSegmentAndOnlyThinsIce) {
    // Segment A: G R B R(iced) Y R | segment B: R R G P. Fire at A's first red.
    auto a = AddSegment({"Sphere2", "Sphere1", "Sphere3", "Sphere1", "Sphere4", "Sphere1"}, 8.0f);
    a[3]->iceLayer = 2;
    auto b = AddSegment({"Sphere1", "Sphere1", "Sphere2", "Pusher"}, 4.0f);
    std::vector<Sphere*> all = a;
    all.insert(all.end(), b.begin(), b.end());
    Settle(all, 0.0f);
    HitBall(*this, "Fire", *a[1]);
    engine->Step(kDt);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere2", "Sphere3", "Sphere1", "Sphere4", "Sphere1", "Sphere1", "Sphere2", "Pusher"}));
    EXPECT_EQ(a[3]->iceLayer, 1) << "the iced red stays and loses one layer";
    EXPECT_EQ(score->Number(), 0) << "fire removes balls without scoring them";
    EXPECT_TRUE(core::GameState::IsNormal());
}

TEST_F(MatchFixture, AnUltimateShotRemovesThreeAtEachGroupItTouchesAndFliesOn) {
    auto a = AddSegment({"Sphere1", "Sphere2", "Sphere3", "Sphere4", "Sphere5"}, 9.0f);
    auto b = AddSegment({"Sphere2", "Sphere1", "Sphere3", "Sphere4", "Sphere5", "Pusher"}, 5.0f);
    std::vector<Sphere*> all = a;
    all.insert(all.end(), b.begin(), b.end());
    Settle(all, 0.0f);
    HitBall(*this, "Ultimate", *a[2]);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere1", "Sphere5", "Sphere2", "Sphere1", "Sphere3", "Sphere4", "Sphere5", "Pusher"}));
    EXPECT_TRUE(core::GameState::IsNormal()) << "its Flying entry closed at the first contact";
    // Still flying: steer it under the second group.
    std::vector<Sphere*> shots;
    for (auto* o : engine->FindGameObjectsWithTag("Sphere"))
        if (auto* s = o->GetComponent<Sphere>(); s && s->type == Type::Ultimate && s->status == Status::Flying) shots.push_back(s);
    ASSERT_EQ(shots.size(), 1u);
    shots[0]->transform().SetPosition({b[2]->transform().position().x, -1.5f, 0});
    // Meanwhile the launcher may fire again; that shot's flight must stay open.
    Fire("Sphere1", {0, -3, 0}, {0, -1, 0});
    StepUntil([&] { return ctrl->spheres.size() <= 5; }, 60);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere1", "Sphere5", "Sphere2", "Sphere5", "Pusher"}));
    EXPECT_EQ(core::GameState::states, (std::vector<core::GameState::State>{core::GameState::State::Normal, core::GameState::State::Flying}))
        << "the ultimate's second contact closes nothing";
}

TEST_F(MatchFixture, AColourShotRecoloursTwoOnEachSideWithoutAMatchCheck) {
    auto seg = AddSegment({"Sphere4", "Black", "Sphere2", "Ghost", "Sphere2", "Sphere4", "Pusher"}, 8.0f);
    Settle(seg, 0.0f);
    Sphere* shot = Fire("SphereColor1", {seg[2]->transform().position().x, -1.5f, 0}, {0, 1, 0});
    platform::Ref<Sphere> ref = shot->Self<Sphere>();
    StepUntil([&] { return !Live(ref); });
    engine->Step(kDt);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere1", "Sphere1", "Sphere1", "Sphere1", "Sphere1", "Sphere4", "Pusher"}));
    EXPECT_EQ(score->Number(), 0);
    EXPECT_EQ(seg[1]->transform().Find("Symbol")->gameObject().activeSelf(), true) << "the black ball shows its new mark";
}

// The colour shot recolours a multi-colour ball too; the next match check must treat it as
// the plain ball it now is (it used to call itself until the stack ran out).
TEST_F(MatchFixture, AMultiColourBallRecolouredByAColourShotMatchesAsItsNewColour) {
    auto front = AddSegment({"Sphere2", "Sphere3", "Sphere4"}, 9.0f);
    auto rear = AddSegment({"MultiColor", "Sphere5", "Pusher"}, 5.0f);
    std::vector<Sphere*> all = front;
    all.insert(all.end(), rear.begin(), rear.end());
    Settle(all, 0.0f);
    HitBall(*this, "SphereColor1", *rear[0]);
    engine->Step(kDt);
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"Sphere2", "Sphere3", "Sphere4", "Sphere1", "Sphere1", "Pusher"}));
    // A shot that makes no run: the match check looks at the multi-colour balls.
    HitBall(*this, "Sphere2", *front[1]);
    for (int i = 0; i < 30; ++i) engine->Step(kDt);
    EXPECT_EQ(ctrl->spheres.size(), 7u);
    EXPECT_EQ(ctrl->listMultiColors.size(), 0u);
    EXPECT_EQ(score->Number(), 0);
}

TEST_F(MatchFixture, AGhostOrTimeBombHitBesideALonePusherClearsItFor10000) {
    for (const char* kind : {"Ghost", "BombTime"}) {
        SCOPED_TRACE(kind);
        auto seg = AddSegment({kind, "Pusher"}, 6.0f);
        Settle(seg, 0.0f);
        int before = score->Number();
        Sphere::target = 3;
        HitBall(*this, "Sphere1", *seg[0]);
        EXPECT_TRUE(ctrl->spheres.empty());
        EXPECT_EQ(score->Number() - before, 10000);
        EXPECT_EQ(Sphere::target, std::string(kind) == "Ghost" ? 2 : 3);
        EXPECT_TRUE(core::GameState::IsNormal());
        engine->Step(kDt);
    }
}
