// Shots meeting a chain, joining, runs exploding, gaps closing or stopping, pushers
// cleared and the final bonus of a cleared path. The fixture path runs along x from 0
// (entry) to 10 (hole); shots come up from below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain/ChainOrder.h"
#include "chain/MatchFixture.h"
#include "support/Harness.h"
#include "core/GameState.h"
#include "level/ScoreNumber.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "shooting/SphereContact.h"

using chain::Sphere;
using chaintest::kDt;
using Status = Sphere::Status;
using Type = Sphere::Type;

using chaintest::MatchFixture;

TEST(ShotPlaceTest, NearerPlaceWinsUnlessTheOtherLiesClearlyAlongTheFlight) {
    struct Case {
        float dA, dB, aA, aB;
        bool front;
    } cases[] = {
        {1.0f, 1.2f, 30, 25, true},   // distances within 1.5: the rear is not clearly more along the line
        {1.0f, 1.2f, 30, 19, false},  // ... but now it is (19 < 30 / 1.5)
        {1.0f, 2.0f, 80, 1, true},    // front is more than 1.5 times nearer: angles do not matter
        {2.0f, 1.0f, 1, 80, false},   // and the same the other way round
        {1.0f, 1.0f, 30, 30, false},  // a tie goes to the rear ...
        {1.0f, 1.0f, 19, 30, true},   // ... unless the front lies clearly along the flight
    };
    for (const Case& c : cases)
        EXPECT_EQ(shooting::SphereContact::ChooseFront(c.dA, c.dB, c.aA, c.aB), c.front)
            << c.dA << " " << c.dB << " " << c.aA << " " << c.aB;
}

TEST_F(MatchFixture, AShotCompletingARunOfThreeExplodesItAndTheFrontPartStops) {
    // Front to back: blue, red, red, green, yellow, pusher. A red shot lands between the reds.
    auto seg = AddSegment({"Sphere3", "Sphere1", "Sphere1", "Sphere2", "Sphere4", "Pusher"}, 5.0f);
    Settle(seg, 1.0f);
    float x = seg[1]->transform().position().x - 0.18f;
    Sphere* shot = Fire("Sphere1", {x, -1.5f, 0}, {0, 1, 0});
    platform::Ref<Sphere> shotRef = shot->Self<Sphere>();
    StepUntil([&] { return shot->status != Status::Flying; });
    ASSERT_EQ(shot->status, Status::Joining);
    EXPECT_EQ(shot->jointLeader.get(), seg[1]) << "rear place: behind the touched red";
    EXPECT_EQ(shot->jointFollower.get(), seg[2]);
    EXPECT_EQ(ctrl->spheres[2].get(), shot);

    StepUntil([&] { return !Live(shotRef) || shot->status != Status::Joining; });
    EXPECT_EQ(score->Number(), 156);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere3", "Sphere2", "Sphere4", "Pusher"}));
    EXPECT_EQ(seg[0]->speed, 0) << "blue and green differ: the front part waits";
    EXPECT_EQ(seg[3]->speed, 1.0f) << "the rear part rolls on";
    EXPECT_FALSE(core::GameState::IsReversing());

    // The rear part catches up and joins without a match check.
    StepUntil([&] { return seg[3]->leader() == seg[0]; });
    ASSERT_EQ(seg[3]->leader(), seg[0]);
    engine->Step(kDt);
    engine->Step(kDt);
    EXPECT_FLOAT_EQ(seg[0]->speed, 1.0f) << "the joined chain moves as one";
    EXPECT_TRUE(core::GameState::IsNormal());
    EXPECT_EQ(score->Number(), 156);
}

TEST_F(MatchFixture, EqualColoursAcrossTheGapRollBackAndTheClosingMatchExplodes) {
    engine->Instantiate("SoundPlayer");
    mono->sphereExplosion = {"SphereExplosion"};
    mono->closeEffect = {"CloseBurst"};
    // "Sphere1" is colour 0, "Sphere2" colour 1.
    mono->sparkColors = {platform::Color{1, 0, 0, 1}, platform::Color{0, 1, 0, 1}, platform::Color{0, 0, 1, 1}};
    // green, green | red, red + shot red | green, yellow, pusher
    auto seg = AddSegment({"Sphere2", "Sphere2", "Sphere1", "Sphere1", "Sphere2", "Sphere4", "Pusher"}, 6.0f);
    Settle(seg, 1.0f);
    Sphere* shot = Fire("Sphere1", {seg[2]->transform().position().x - 0.18f, -1.5f, 0}, {0, 1, 0});
    StepUntil([&] { return shot->status == Status::Exploding || shot->status == Status::Destroyed; });
    ASSERT_EQ(score->Number(), 156);
    EXPECT_TRUE(core::GameState::IsReversing());
    EXPECT_EQ(seg[1]->speed, 0) << "stopped first";

    // 0.3 s later the front part rolls back at speed 5.
    support::StepFrames(*engine, 17);
    EXPECT_EQ(seg[1]->speed, 0);
    engine->Step(kDt);
    engine->Step(kDt);
    EXPECT_FLOAT_EQ(seg[1]->speed, Sphere::REVERSE_SPEED);
    EXPECT_EQ(seg[0]->direction(), -1);

    // It meets the green behind: three greens explode, a chain reaction.
    platform::Ref<Sphere> green = seg[4]->Self<Sphere>();
    StepUntil([&] { return !Live(green); });
    // Where the gap closed, a puff; the greens pop in their own colour.
    int puffs = 0, greenSparks = 0;
    for (auto* o : engine->AllObjects()) {
        if (o->name().find("CloseBurst") != std::string::npos) ++puffs;
        if (auto* b = o->GetComponent<platform::ParticleBurst>(); b && b->color == platform::Color{0, 1, 0, 1}) ++greenSparks;
    }
    EXPECT_EQ(puffs, 1);
    EXPECT_EQ(greenSparks, 3);
    EXPECT_EQ(score->Number(), 312);
    EXPECT_EQ(driver->numContinuousExplode, 2) << "the closing match counts as the shot's chain reaction";
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere4", "Pusher"}));
    EXPECT_FALSE(core::GameState::IsReversing());

    // One pop a run, and the click of the gap closing between them.
    std::vector<std::string> heard;
    for (const auto& e : engine->audio().log())
        if (e.kind == platform::AudioEvent::Kind::Play && (e.clip == "pop" || e.clip == "close")) heard.push_back(e.clip);
    EXPECT_EQ(heard, (std::vector<std::string>{"pop", "close", "pop"}));
}

TEST_F(MatchFixture, AnIcedBallInARunOnlyLosesALayerButCounts) {
    // red, red(iced), red: the shot red lands behind the last red and the run is four.
    auto seg = AddSegment({"Sphere1", "Sphere1", "Sphere2", "Sphere4", "Pusher"}, 5.0f);
    seg[1]->iceLayer = 2;
    Settle(seg, 0.0f);
    Sphere* tail = seg[0];
    // A run of three made by hand: the join itself is covered elsewhere.
    Sphere* third = AddMarble("Sphere1", 0);
    ctrl->spheres.pop_back();
    ctrl->Insert(*third, 0);
    third->transform().SetPosition({5.52f, 0, 0});
    tail->SetLeader(third);
    engine->Step(kDt);
    ctrl->OnListSpheresChanged(*seg[1], 3);
    EXPECT_EQ(score->Number(), 156) << "13 * 3 * 4, the iced ball counted";
    EXPECT_EQ(seg[1]->status, Status::Moving);
    EXPECT_EQ(seg[1]->iceLayer, 1);
    EXPECT_EQ(seg[0]->status, Status::Destroyed);
    EXPECT_EQ(third->status, Status::Destroyed);
}

TEST_F(MatchFixture, HiddenBallsNeverStartARunAndARunRevealsItsHiddenNeighbour) {
    // Hidden balls bond with each other but a run that starts with one never explodes.
    auto hidden = AddSegment({"Hidden", "Hidden", "Hidden", "Sphere4", "Pusher"}, 5.0f);
    Settle(hidden, 0.0f);
    ctrl->OnListSpheresChanged(*hidden[1], 3);
    EXPECT_EQ(score->Number(), 0);
    EXPECT_EQ(hidden[0]->status, Status::Moving);

    // Elsewhere: hidden (really blue, iced), red, red, red. The reds explode; the hidden ball
    // shows blue with its mark and loses one layer of ice.
    auto seg = AddSegment({"Hidden", "Sphere1", "Sphere1", "Sphere1", "Sphere4"}, 9.0f);
    seg[0]->hiddenType = Type::Sphere3;
    seg[0]->iceLayer = 2;
    Settle(seg, 0.0f);
    ctrl->OnListSpheresChanged(*seg[2], 3);
    EXPECT_EQ(score->Number(), 156);
    EXPECT_EQ(seg[0]->type, Type::Sphere3);
    EXPECT_EQ(seg[0]->iceLayer, 1);
    EXPECT_EQ(seg[0]->GetComponent<platform::SpriteRenderer>()->sprite, "marble_2");
    platform::Transform* mark = seg[0]->transform().Find("Symbol");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->gameObject().activeSelf());
    EXPECT_EQ(mark->gameObject().GetComponent<platform::SpriteRenderer>()->sprite, "symbol_2");
}

TEST_F(MatchFixture, APusherLeftAtTheFrontIsClearedFor10000) {
    auto seg = AddSegment({"Sphere1", "Sphere1", "Sphere1", "Pusher"}, 5.0f);
    Settle(seg, 1.0f);
    platform::Ref<Sphere> pusher = seg[3]->Self<Sphere>();
    ctrl->OnListSpheresChanged(*seg[0], 3);
    EXPECT_EQ(score->Number(), 156 + 10000);
    ASSERT_NE(pusher.get(), nullptr) << "shrinking, not gone at once";
    EXPECT_EQ(pusher.get()->status, Status::Destroyed);
    EXPECT_TRUE(ctrl->spheres.empty());
}

TEST_F(MatchFixture, AJoinBetweenTwoBallsCompletesWhenTheGapIsOpenNotBefore) {
    // A stopped chain: the push opens the gap at 3.5 a second, from 0.52 to over 1.014,
    // which takes 9 frames.
    auto seg = AddSegment({"Sphere3", "Sphere2", "Sphere4", "Pusher"}, 5.0f);
    Settle(seg, 0.0f);
    Sphere* shot = Fire("Sphere1", {seg[0]->transform().position().x - 0.3f, -1.5f, 0}, {0, 1, 0});
    StepUntil([&] { return shot->status != Status::Flying; });
    ASSERT_EQ(shot->status, Status::Joining);
    ASSERT_TRUE(shot->jointLeader.get() && shot->jointFollower.get());
    support::StepFrames(*engine, 8);
    EXPECT_EQ(shot->status, Status::Joining);
    engine->Step(kDt);
    EXPECT_EQ(shot->status, Status::Moving);
    EXPECT_EQ(shot->leader(), seg[0]);
    EXPECT_EQ(seg[1]->leader(), shot);
    EXPECT_NEAR(seg[0]->speed, 0, 1e-5f) << "the pushed part takes the speed behind the gap again";
    EXPECT_FALSE(seg[0]->pushing);
    EXPECT_TRUE(core::GameState::IsNormal());
}

TEST_F(MatchFixture, AJoinWhosePartAheadLostItsHurryLeavesTheChainRollingForward) {
    // The part ahead is given a speed of its own (2, no push in it) while the gap opens
    // behind it; its head may also be due to end a pusher replacement whose hurry is no
    // longer in its speed either. The reunited chain must take off neither a second time:
    // facing forwards with a negative speed it would run off its path for good.
    for (bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "push and replacement hurry lost" : "push lost");
        TearDown();
        SetUp();
        auto seg = AddSegment({"Sphere3", "Sphere2", "Sphere4", "Sphere5", "Pusher"}, 5.0f);
        Settle(seg, 1.0f);
        Sphere* shot = AddBall(3.0f, nullptr, false);
        engine->Step(kDt);
        StartJoin(*shot, 1, seg[0], seg[1]);
        ASSERT_TRUE(seg[0]->pushing);
        seg[0]->SetSpeedAtOnce(2.0f);
        if (replacing) {
            core::GameState::BeginReplacingPusher();
            seg[0]->pendingEndReplacingPusher = true;
        }
        StepUntil([&] { return shot->status != Status::Joining; }, 120);
        ASSERT_EQ(shot->status, Status::Moving);
        ASSERT_EQ(shot->leader(), seg[0]);
        engine->Step(kDt);
        for (Sphere* s : {seg[0], shot, seg[1], seg[3]}) {
            EXPECT_GE(s->speed, 0) << "facing forwards, a chain never rolls backwards";
            EXPECT_EQ(s->direction(), 1);
        }
        const float before = seg[0]->transform().position().x;
        support::StepFrames(*engine, 30);
        EXPECT_GE(seg[0]->transform().position().x, before - 1e-4f) << "still on its path, not running off it";
        EXPECT_LT(seg[0]->transform().position().x, 10.5f);
    }
}

TEST_F(MatchFixture, AShotBetweenAPartAndAFasterOneBehindJoinsThemInsteadOfWaitingForAGap) {
    // The rear part's head hurries to a pusher's place (1 + 3.4 a second) faster than the
    // part ahead is pushed (0.5 + 3.5): the gap for the shot never opens. The shot must
    // not stay joining while the rear part runs through the part ahead.
    auto front = AddSegment({"Sphere3", "Sphere2"}, 6.0f);
    auto rear = AddSegment({"Sphere4", "Sphere5", "Pusher"}, 4.6f);
    Settle(front, 0.5f);
    Settle(rear, 1.0f);
    ASSERT_EQ(rear[0]->leader(), nullptr);
    ASSERT_FALSE(core::GameState::IsReplacingPusher());
    rear[0]->BeginReplacingPusher(nullptr);
    ASSERT_TRUE(rear[0]->replacingPusher);
    Sphere* shot = AddBall(5.04f, nullptr, false);
    engine->Step(kDt);
    StartJoin(*shot, 2, front[1], rear[0]);
    StepUntil([&] { return shot->status != Status::Joining; }, 60);
    ASSERT_EQ(shot->status, Status::Moving);
    EXPECT_EQ(shot->leader(), front[1]);
    EXPECT_EQ(rear[0]->leader(), shot);
    EXPECT_FALSE(rear[0]->replacingPusher);
    EXPECT_TRUE(core::GameState::IsNormal());
    engine->Step(kDt);
    EXPECT_NEAR(front[0]->speed, 1.0f, 1e-3f) << "on at the rear part's own speed, hurry and push taken off";
    support::StepFrames(*engine, 30);
    EXPECT_EQ(chaintest::ChainOrderFault(*ctrl), "");
}

TEST_F(MatchFixture, AJoiningBallTouchingTheOtherPathsChainTakesNoNeighbourThere) {
    // Two paths side by side: the joining ball touches a ball that stands, in the other
    // path's list, just where its own leader would stand in its own.
    auto seg = AddSegment({"Sphere3", "Sphere2", "Pusher"}, 5.0f);
    Settle(seg, 0.0f);
    Sphere* shot = AddBall(4.0f, nullptr, false);
    engine->Step(kDt);
    ctrl->Insert(*shot, 2);
    shot->BeginJoining();
    auto& otherPath = engine->CreateObject("Chain1").AddComponent<chain::SphereController>();
    otherPath.SetEnabled(false);
    platform::GameObject* o = engine->Instantiate("Sphere1", {});
    ASSERT_NE(o, nullptr);
    Sphere& stranger = *o->GetComponent<Sphere>();
    stranger.Init(otherPath);
    for (int k = 0; k < 2; ++k) otherPath.spheres.push_back(k == 1 ? stranger.Self<Sphere>() : seg[k]->Self<Sphere>());
    shooting::SphereContact::OnEnter(*shot, *o->GetComponent<platform::Collider>());
    EXPECT_EQ(shot->jointLeader.get(), nullptr) << "linked to the other path's chain";
    EXPECT_EQ(shot->jointFollower.get(), nullptr);
    otherPath.spheres.clear();
}

TEST_F(MatchFixture, AShotBehindTheLastBallLeavesThePartAtItsOwnSpeed) {
    // A part with no pusher yet and no speed to tween to (it ran into a stopped one while
    // its wave came in): a shot joining behind its last ball must not stop it, or it and
    // everything spawned behind it stand still for good. A stopped part stays stopped, and
    // one rolling back does not run forwards at the roll-back's speed.
    struct Case {
        const char* name;
        float speed;
        bool rollingBack;
        float frontX;  // near the entry, as a wave still coming in is
        float travel;  // along x in the half second after the join
    };
    for (const Case& c : {Case{"rolling in", 1.0f, false, 1.6f, 0.5f}, Case{"stopped", 0.0f, false, 1.6f, 0.0f},
                          Case{"rolling back", Sphere::REVERSE_SPEED, true, 2.2f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto seg = AddSegment({"Sphere3", "Sphere2", "Sphere4"}, c.frontX);
        Settle(seg, c.speed);
        if (c.rollingBack) {
            auto entry = std::make_shared<core::GameState::Entry>(core::GameState::State::Reversing);
            for (Sphere* s : seg) {
                s->SetDirection(-1);
                s->reversal = entry;
            }
        }
        Sphere* shot = AddBall(seg[2]->transform().position().x - 0.3f, nullptr, false);
        engine->Step(kDt);
        StartJoin(*shot, 3, seg[2], nullptr);
        StepUntil([&] { return shot->status != Status::Joining; }, 120);
        ASSERT_EQ(shot->status, Status::Moving);
        ASSERT_EQ(shot->leader(), seg[2]);
        const float before = seg[0]->transform().position().x;
        support::StepFrames(*engine, 30);
        EXPECT_NEAR(seg[0]->transform().position().x - before, c.travel, 0.02f);
    }
}

TEST_F(MatchFixture, ARearPartLyingOverTheTailAheadMeetsItRatherThanRollingThrough) {
    // One part, split in a pile (as at the entry): the rear one lies over the tail ahead,
    // and the two touched before the split, so no contact begins when the rear one rolls.
    // It must still push the part ahead, not pass through it and leave it standing.
    auto seg = AddSegment({"Sphere3", "Sphere2", "Sphere1", "Pusher"}, 5.0f);
    Settle(seg, 0.0f);
    seg[1]->OnCut();
    seg[2]->transform().SetPosition(seg[1]->transform().position() - platform::Vector3{0.05f, 0, 0});
    seg[3]->transform().SetPosition(seg[2]->transform().position() - platform::Vector3{0.52f, 0, 0});
    for (Sphere* s : {seg[2], seg[3]}) s->SetSpeedAtOnce(1.0f);
    ASSERT_TRUE(seg[2]->isHeader());
    const float before = seg[0]->transform().position().x;
    support::StepFrames(*engine, 30);
    EXPECT_EQ(seg[2]->leader(), seg[1]);
    EXPECT_GT(seg[0]->transform().position().x, before + 0.3f) << "the part ahead is pushed on";
    EXPECT_LT(seg[2]->transform().position().x, seg[1]->transform().position().x);
}

TEST_F(MatchFixture, AShotPastAPusherBecomesTheNewHeadAndReplacesThePusher) {
    // Two waves: the front one ends in its pusher, the rear one's head a little behind it.
    auto front = AddSegment({"Sphere3", "Sphere2", "Pusher"}, 7.0f);
    auto rear = AddSegment({"Sphere1", "Sphere4", "Sphere5", "Pusher"}, 5.4f);
    std::vector<Sphere*> all = front;
    all.insert(all.end(), rear.begin(), rear.end());
    Settle(all, 0.0f);
    // Up between them, nearer the pusher (x 5.96) than the rear head (5.4): it touches the
    // pusher first, then the head, and lands in front of the head.
    Sphere* shot = Fire("Sphere1", {5.75f, -1.5f, 0}, {0, 1, 0});
    StepUntil([&] { return shot->status != Status::Flying; }, 30);
    ASSERT_EQ(shot->status, Status::Joining);
    EXPECT_EQ(shot->jointLeader.get(), nullptr) << "in front of the rear head: a new head";
    EXPECT_EQ(shot->jointFollower.get(), rear[0]);
    EXPECT_TRUE(shot->pendingReplacingPusher);
    platform::Ref<Sphere> pusher = front[2]->Self<Sphere>();
    StepUntil([&] { return shot->status != Status::Joining; }, 30);
    EXPECT_EQ(shot->status, Status::Moving);
    EXPECT_FALSE(shot->pendingReplacingPusher);
    EXPECT_TRUE(!pusher.get() || pusher.get()->status == Status::Destroyed) << "the pusher in front was replaced";
    EXPECT_TRUE(shot->replacingPusher);
    EXPECT_NEAR(shot->speed, 3.4f, 1e-4f) << "the new head hurries after the front wave";
}

TEST_F(MatchFixture, AJoiningBallWithNowhereToSitIsRemoved) {
    // Its only neighbour stands at the entry: there is no place behind it on the path.
    Sphere* ball = AddMarble("Sphere2", 0.1f);
    Settle({ball}, 0.0f);
    Sphere* shot = AddMarble("Sphere1", 0.5f);
    ctrl->spheres.pop_back();
    engine->Step(kDt);
    ctrl->Insert(*shot, 1);
    shot->BeginJoining();
    shot->jointLeader = ball->Self<Sphere>();
    platform::Ref<Sphere> ref = shot->Self<Sphere>();
    engine->Step(kDt);
    EXPECT_FALSE(Live(ref));
    EXPECT_EQ(ctrl->spheres.size(), 1u);
    EXPECT_TRUE(core::GameState::IsNormal()) << "its Joining entry is closed";
}

TEST_F(MatchFixture, AJoinThatEndsWithoutLinkingThePartAheadTakesItsPushOff) {
    // Each join pushes the part ahead at +3.5; however the join ends, the part must go back
    // to its own speed (a lost push runs the chain into the hole).
    enum class Ending { LostForWantOfAPlace, LeaderGoneBeforeTheGapOpened, HeadAndLeaderGone };
    struct Case {
        const char* name;
        Ending ending;
        int joins;  // one after the other, each ending the same way
    } cases[] = {
        {"lost", Ending::LostForWantOfAPlace, 1},
        {"lost twice", Ending::LostForWantOfAPlace, 2},
        {"leader gone", Ending::LeaderGoneBeforeTheGapOpened, 1},
        // The pushed head and the shot's leader go together (one blast, or the head into the
        // hole as the leader explodes): the ball between them heads the part now and carries
        // the push, which must come off it as well.
        {"head and leader gone", Ending::HeadAndLeaderGone, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Front to back, the tail on the entry: nowhere to sit behind it.
        auto seg = AddSegment({"Sphere3", "Sphere2", "Sphere4", "Sphere5"}, 1.56f);
        Settle(seg, 1.0f);
        const bool leaderGoes = c.ending != Ending::LostForWantOfAPlace;
        for (int k = 0; k < c.joins; ++k) {
            // Without a collider, so no contact finds it a new leader.
            Sphere* shot = AddBall(3.0f, nullptr, false);
            engine->Step(kDt);
            Sphere* tail = seg.back();
            // Where the shot lands: behind the tail, or after the ball that is to go.
            const int leader = c.ending == Ending::HeadAndLeaderGone ? 2 : 1;
            if (c.ending == Ending::LostForWantOfAPlace) {
                ctrl->Insert(*shot, 4);
                shot->jointLeader = tail->Self<Sphere>();
            } else {
                // With a roll-back already under way elsewhere the gap left in front (the
                // shot's colour facing the ball ahead of the one that goes) is not closed, so
                // the part ahead runs on at whatever speed the join leaves it.
                core::GameState::BeginReversing();
                shot->type = seg[static_cast<size_t>(leader) - 1]->type;
                ctrl->Insert(*shot, leader + 1);
                shot->jointLeader = seg[static_cast<size_t>(leader)]->Self<Sphere>();
                shot->jointFollower = seg[static_cast<size_t>(leader) + 1]->Self<Sphere>();
            }
            shot->BeginJoining();
            shot->PushHeadToJoin();
            shot->beginJointTime = core::GameState::PlayNow();
            ASSERT_NEAR(seg[0]->speed, 4.5f, 1e-4f) << "join " << k << " pushes the head";
            ASSERT_TRUE(seg[0]->pushing);
            platform::Ref<Sphere> ref = shot->Self<Sphere>();
            if (c.ending == Ending::HeadAndLeaderGone) seg[0]->MyDestroy();
            if (leaderGoes) seg[static_cast<size_t>(leader)]->MyDestroy();
            Sphere* head = c.ending == Ending::HeadAndLeaderGone ? seg[1] : seg[0];
            StepUntil([&] { return !Live(ref) || shot->status != Status::Joining; }, 30);
            if (!leaderGoes) {
                EXPECT_FALSE(Live(ref)) << "join " << k;
            } else {
                ASSERT_TRUE(Live(ref));
                EXPECT_EQ(shot->status, Status::Moving);
                EXPECT_TRUE(shot->isHeader()) << "with its leader gone the shot heads the rear part";
            }
            EXPECT_TRUE(head->isHeader());
            EXPECT_NEAR(head->speed, 1.0f, 1e-4f) << "join " << k << " ended: the push is off";
            EXPECT_FALSE(head->pushing) << "join " << k;
        }
        if (leaderGoes) core::GameState::EndReversing();
        EXPECT_TRUE(core::GameState::IsNormal());
        engine->Step(kDt);
        Sphere* head = c.ending == Ending::HeadAndLeaderGone ? seg[1] : seg[0];
        EXPECT_NEAR(head->speed, 1.0f, 1e-4f) << "a frame on, the head still runs at its speed";
    }
}

TEST_F(MatchFixture, AClearedPathGetsCompliment1000sUpToTheHoleAndDelaysTheResult) {
    ctrl->completeSpawning = true;
    // The last ball goes 5 path units before the hole (x = 5): points 2 apart at 5, 7, 9.
    Sphere* last = AddMarble("Sphere1", 5.0f);
    Settle({last}, 0.0f);
    float now = core::GameState::PlayNow();
    last->MyDestroy();
    EXPECT_NEAR(driver->completeTime, now + 1 + 0.2f * 3, 1e-4f);
    EXPECT_EQ(driver->numCompletePaths, 1);
    // Each of the three compliments pays 1000 once its fliers land.
    const int before = score->Number();
    support::StepSeconds(*engine, 3.0f);
    EXPECT_EQ(score->Number() - before, 3 * 1000);
}

// The cleared path's bonus belongs to the level: behind a dialog no compliment comes and the
// time before the result stands, so the player sees the whole bonus once play goes on.
TEST_F(MatchFixture, AClearedPathsBonusStandsWhileTheLevelIsHeld) {
    ctrl->completeSpawning = true;
    Sphere* last = AddMarble("Sphere1", 5.0f);
    Settle({last}, 0.0f);
    const int before = score->Number();
    last->MyDestroy();
    const float due = driver->completeTime;
    core::GameState::pauseGame = true;
    support::StepSeconds(*engine, 3.0f);
    EXPECT_EQ(score->Number(), before) << "no compliment came behind the dialog";
    EXPECT_GT(due, core::GameState::PlayNow() + 1.0f) << "the result's time is still ahead in play";
    core::GameState::pauseGame = false;
    support::StepSeconds(*engine, 0.3f);
    EXPECT_EQ(score->Number() - before, 1000) << "the first compliment, 0.2 s into play";
    support::StepSeconds(*engine, 3.0f);
    EXPECT_EQ(score->Number() - before, 3 * 1000);
}

TEST_F(MatchFixture, ARollBackEndsItsReversingEntryHoweverItStops) {
    // Front part blue, yellow, red, green rolling back towards green, yellow, pusher behind
    // it; the rear part runs at a slow level speed, so it would take long to catch up.
    struct Case {
        const char* name;
        std::vector<std::string> front;
        int bombAt;  // the front ball a landing bomb bursts, with two on each side
        bool frontLeft;
    };
    const Case cases[] = {
        {"a bomb bursts its rear and the rest stops", {"Sphere3", "Sphere4", "Sphere1", "Sphere2"}, 3, true},
        {"a bomb bursts all of it", {"Sphere3", "Sphere1", "Sphere2"}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::GameState::Init();
        auto front = AddSegment(c.front, 7.0f);
        auto rear = AddSegment({"Sphere2", "Sphere4", "Pusher"}, 3.5f);
        std::vector<Sphere*> all = front;
        all.insert(all.end(), rear.begin(), rear.end());
        Settle(all, 0.05f);
        ctrl->Reverse(*front.back(), false);
        ASSERT_TRUE(core::GameState::IsReversing());
        support::StepFrames(*engine, 6);
        ASSERT_EQ(front[0]->direction(), -1) << "rolling back";
        platform::Ref<Sphere> head = front[0]->Self<Sphere>();

        ctrl->OnBombTouchSphere(*front[c.bombAt], false);  // a falling bomb: no flight to close
        engine->Step(kDt);
        engine->Step(kDt);
        ASSERT_EQ(Live(head), c.frontLeft);
        if (c.frontLeft) {
            EXPECT_EQ(head.get()->speed, 0) << "blue and green differ: the rest waits";
        }
        EXPECT_FALSE(core::GameState::IsReversing()) << "the roll-back is over, so is its entry";
        EXPECT_TRUE(core::GameState::IsNormal());

        // The rear part still closes up to a waiting front part later, without a second end.
        if (c.frontLeft) {
            rear[0]->SetSpeedAtOnce(2.0f);
            StepUntil([&] { return rear[0]->leader() == head.get(); }, 120);
            EXPECT_EQ(rear[0]->leader(), head.get());
            engine->Step(kDt);
            EXPECT_TRUE(core::GameState::IsNormal());
        }
        for (auto& r : std::vector<platform::Ref<Sphere>>(ctrl->spheres))
            if (Sphere* s = r.get()) s->MyDestroy();
        ctrl->spheres.clear();
        engine->Step(kDt);
    }
}

// Nothing on the board moves behind a dialog, a video or an app sent away: a shot in
// flight stands where it was, and so does one settling into the chain, until play resumes.
TEST_F(MatchFixture, AShotInFlightAndOneSettlingInStandWhileTheLevelIsHeld) {
    const struct {
        const char* what;
        void (*hold)(platform::Engine&, bool);
    } cases[] = {
        {"a dialog", [](platform::Engine&, bool on) { core::GameState::pauseGame = on; }},
        {"a video", [](platform::Engine&, bool on) { core::GameState::videosShowing = on ? 1 : 0; }},
        {"the app away", [](platform::Engine& e, bool on) { e.ApplicationPause(on); }},
    };
    float frontX = 3.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto seg = AddSegment({"Sphere3", "Sphere2", "Sphere4", "Pusher"}, frontX);
        frontX += 2.5f;
        Settle(seg, 0.5f);
        Sphere* shot = Fire("Sphere1", {seg[1]->transform().position().x, -1.5f, 0}, {0, 1, 0});
        support::StepFrames(*engine, 3);
        ASSERT_EQ(shot->status, Status::Flying);
        c.hold(*engine, true);
        const platform::Vector3 flyingAt = shot->transform().position();
        support::StepFrames(*engine, 60);
        EXPECT_EQ(shot->status, Status::Flying);
        EXPECT_TRUE(support::Near(shot->transform().position(), flyingAt, 0)) << "the shot flew on behind the hold";
        c.hold(*engine, false);
        StepUntil([&] { return shot->status != Status::Flying; });
        ASSERT_EQ(shot->status, Status::Joining);
        engine->Step(kDt);
        c.hold(*engine, true);
        const platform::Vector3 joiningAt = shot->transform().position();
        support::StepFrames(*engine, 60);
        EXPECT_EQ(shot->status, Status::Joining) << "it settled in behind the hold";
        EXPECT_TRUE(support::Near(shot->transform().position(), joiningAt, 0));
        c.hold(*engine, false);
        EXPECT_LT(StepUntil([&] { return shot->status != Status::Joining; }), 60);
        EXPECT_EQ(shot->status, Status::Moving);
        EXPECT_TRUE(core::GameState::IsNormal());
    }
}
