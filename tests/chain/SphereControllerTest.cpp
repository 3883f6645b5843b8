// Chain spawning: the timed sequence, random and listed waves, the colour generator and
// the census.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "chain/ChainOrder.h"
#include "chain/SpawnFixture.h"
#include "chain/PathGeometry.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"

using chain::Sphere;
using chain::SphereController;
using chaintest::kDt;
using chaintest::SpawnFixture;
using Type = Sphere::Type;

// The stray path set and board are placed before the chain exists, and the level names different
// ones. After the first step one object with each tag must remain, so a controller's start has to
// clear what stands there before it places its own.
TEST_F(SpawnFixture, BoardSetUpLeavesOneBoardAndOnePathSet) {
    Boot();
    engine->Instantiate("Path_Spiral");
    engine->Instantiate("Board_Green");
    StartLevel(OneWave({.ballFrom = 1, .ballTo = 1}, 0.7f));
    // AddComponent alone is not enough here: the checks below read the board only after a frame
    // has run.
    engine->Step(kDt);
    EXPECT_FLOAT_EQ(ctrls[0]->defaultSpeed, 0.7f);
    ASSERT_EQ(engine->FindGameObjectsWithTag("Paths").size(), 1u);
    EXPECT_EQ(engine->FindGameObjectsWithTag("Paths")[0]->name(), "Path_Serpentine");
    ASSERT_EQ(engine->FindGameObjectsWithTag("Quad").size(), 1u);
    EXPECT_EQ(engine->FindGameObjectsWithTag("Quad")[0]->transform().position().z, 1.0f) << "the template's own place";
    // Addresses are compared, not contents: the chain refers to the list inside the shared path
    // set, and chain 0 takes entry 0.
    EXPECT_EQ(&ctrls[0]->waypoints(), &chain::Paths::instance->waypoints[0]);
}

// The published record says 0.3 and Path_Serpentine, the chain's own says 0.9 and Path_Spiral, so
// each check below tells which of the two was read.
TEST_F(SpawnFixture, EachChainPlaysTheLevelItWasMadeWith) {
    Boot();
    // What the colour draws read is not what a chain plays: the chain reads its own record.
    chain::SphereController::attacks = OneWave({.ballFrom = 1, .ballTo = 1}, 0.3f);
    core::Attacks own = OneWave({.ballFrom = 1, .ballTo = 1}, 0.9f);
    own.paths = {"Path_Spiral"};
    // The component is added directly because StartLevel would publish the same record it hands to
    // the chain, and the two could then not be told apart.
    auto& c = engine->CreateObject("Chain").AddComponent<SphereController>(own, 1);
    EXPECT_EQ(c.index, 1) << "its path from the start";
    engine->Step(kDt);
    EXPECT_FLOAT_EQ(c.defaultSpeed, 0.9f);
    ASSERT_EQ(engine->FindGameObjectsWithTag("Paths").size(), 1u);
    EXPECT_EQ(engine->FindGameObjectsWithTag("Paths")[0]->name(), "Path_Spiral");
    EXPECT_FLOAT_EQ(chain::SphereController::attacks.speed, 0.3f) << "the published record is left alone";
}

TEST_F(SpawnFixture, ATraceRunsBeforeTheFirstWave) {
    Boot();
    StartLevel(OneWave({.ballFrom = 1, .ballTo = 1}));
    engine->Step(kDt);
    ASSERT_TRUE(StepUntil([&] { return engine->FindObjectOfType<chain::Trace>() != nullptr; }, 1.0f));
    // The trace is due half a second after the engine starts. The wait is only noticed on a frame,
    // hence the slack of two frames.
    EXPECT_NEAR(engine->time().time, 0.5, 2 * kDt);
    EXPECT_TRUE(ctrls[0]->spheres.empty()) << "the runner is in no list";
    ASSERT_TRUE(StepUntil([&] { return !ctrls[0]->spheres.empty(); }, 5.0f));
    // The first ball follows three seconds after the trace: 0.5 + 3 = 3.5 s of engine time.
    EXPECT_NEAR(engine->time().time, 3.5, 3 * kDt);
}

// In a random wave the head comes on top of the drawn count, and the last of the counted places
// goes to the pusher. A count of 1 therefore gives 1 + 1 = 2 entries, and a count of 6 gives 7.
TEST_F(SpawnFixture, ARandomWaveOfOneIsAHeadAndAPusher) {
    Boot();
    StartLevel(OneWave({.ballFrom = 1, .ballTo = 1}));
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 10.0f));
    auto balls = Balls(*ctrls[0]);
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_TRUE(Sphere::IsNormal(balls[0]->type));
    EXPECT_EQ(balls[1]->type, Type::Pusher);
    EXPECT_EQ(balls[1]->leader(), balls[0]);
    EXPECT_EQ(ctrls[0]->listPushers.size(), 1u);
}

// A pusher that comes behind a gap (an explosion took the balls near the entry) rolls in
// as a head: hung on the stopped part ahead, it could never move that part again, and the
// level would stand still for good.
TEST_F(SpawnFixture, APusherBehindAGapRollsInAndMovesTheStoppedPartAgain) {
    Boot();
    StartLevel(OneWave({.ballFrom = 1, .ballTo = 1}));
    // The scene depends on this exact moment: the head is in the list and the pusher is still
    // waiting for its place.
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() == 1; }, 10.0f));
    Sphere* head = Balls(*ctrls[0])[0];
    engine->Step(kDt);  // its roll-in starts on its first frame
    // Far from the entry in a frame or two, before the pusher has its place behind it.
    head->tweeningTo.reset();
    // The roll-in tween is dropped first so that it no longer has a say in the speed set here.
    head->SetSpeedAtOnce(80);
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() == 2; }, 1.0f));
    // Both entries are in the list now. The head stands still, so from here on only a push from
    // behind can carry it along.
    ctrls[0]->Stop(*head);
    const platform::Vector3 stoppedAt = head->transform().position();
    support::StepSeconds(*engine, 4);
    // This is the straight-line distance between two places, so 0.3 asks for real travel and not
    // for a small correction of the position.
    EXPECT_GT(platform::Vector3::Distance(head->transform().position(), stoppedAt), 0.3f) << "the part never moves again";
    EXPECT_EQ(Balls(*ctrls[0]).back()->type, Type::Pusher);
}

// The ball behind the head was shot away and the head, with nothing behind it, stopped
// close to the entry: the rest of the wave must not hang on it and stand there for good.
TEST_F(SpawnFixture, AWaveWhoseHeadStandsNearTheEntryStillComesInAndPushesIt) {
    Boot();
    // A count of 4 makes five entries in all: the head, three balls and the pusher.
    StartLevel(OneWave({.ballFrom = 4, .ballTo = 4}));
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() == 2; }, 10.0f));
    Sphere* head = Balls(*ctrls[0])[0];
    Balls(*ctrls[0])[1]->MyDestroy();
    // The second ball is destroyed before the head is stopped, so the head has nothing behind it
    // when it comes to stand near the entry.
    ctrls[0]->Stop(*head);
    engine->Step(kDt);
    // The place is taken one frame after the stop, so that whatever the stop and the lost
    // neighbour still change in that frame is not counted as a push.
    const platform::Vector3 stoppedAt = head->transform().position();
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 6.0f)) << "the wave stands at the entry";
    support::StepSeconds(*engine, 2);
    EXPECT_GT(platform::Vector3::Distance(head->transform().position(), stoppedAt), 0.3f) << "the head never moves again";
    // Five entries came in and one was destroyed, which leaves four.
    EXPECT_EQ(ctrls[0]->spheres.size(), 4u);
    EXPECT_EQ(Balls(*ctrls[0]).back()->type, Type::Pusher);
    // The helper returns a description of the first thing wrong with the chain's order, and an
    // empty string when list and links agree.
    EXPECT_EQ(chaintest::ChainOrderFault(*ctrls[0]), "");
}

TEST_F(SpawnFixture, AChainThatEmptiesAtTheLastCountGetsNoPusher) {
    Boot();
    StartLevel(OneWave({.ballFrom = 1, .ballTo = 1}));
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() == 1; }, 10.0f));
    // Gone before it has rolled far enough for the pusher behind it.
    Balls(*ctrls[0])[0]->MyDestroy();
    // Losing its only ball must not leave the sequence waiting for room behind a ball that is
    // gone: it still has to reach its end.
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 10.0f));
    // The extra frames give a late pusher the time to show up before the list is found empty.
    support::StepFrames(*engine, 60);
    EXPECT_TRUE(ctrls[0]->spheres.empty());
    EXPECT_TRUE(ctrls[0]->listPushers.empty());
}

TEST_F(SpawnFixture, APathClearedBeforeItsLastWaveIsThroughIsStillComplete) {
    Boot();
    // The fixture's driver is disabled and starts no level, so the number of paths it has to see
    // completed is set by hand.
    driver->numPaths = 1;
    StartLevel(OneWave({.ballFrom = 1, .ballTo = 1}));
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() == 1; }, 10.0f));
    Balls(*ctrls[0])[0]->MyDestroy();
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 10.0f));
    // The chain reports its path after the sequence has ended, so a few frames pass before the
    // driver is read.
    support::StepFrames(*engine, 2);
    EXPECT_EQ(driver->numCompletePaths, 1) << "a cleared board that never ends the level";
    EXPECT_TRUE(driver->isWin);
}

TEST_F(SpawnFixture, RandomWaveSpecialBallsAreNeverTheHeadOrThePusher) {
    // The places of the hidden balls are drawn, so several seeds are tried. A single one could
    // keep them off both ends by luck.
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Boot(seed);
        // Boot replaces the engine, and the pointers kept from the round before die with it.
        // StartLevel appends, so without the clear ctrls[0] would still be the old controller.
        ctrls.clear();
        StartLevel(OneWave({.ballFrom = 6, .ballTo = 6, .numHidden = 2}));
        ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 15.0f));
        auto balls = Balls(*ctrls[0]);
        ASSERT_EQ(balls.size(), 7u) << "head, five balls, pusher";
        EXPECT_TRUE(Sphere::IsNormal(balls[0]->type));
        EXPECT_EQ(balls[6]->type, Type::Pusher);
        int hidden = 0;
        // Places 1 to 5 lie between the head at 0 and the pusher at 6, and both hidden balls must
        // be found among them.
        for (int i = 1; i < 6; ++i) {
            EXPECT_EQ(balls[i]->leader(), balls[i - 1]) << i;
            if (balls[i]->type == Type::Hidden) {
                ++hidden;
                EXPECT_TRUE(Sphere::IsNormal(balls[i]->hiddenType));
            } else {
                EXPECT_TRUE(Sphere::IsNormal(balls[i]->type)) << i;
            }
        }
        EXPECT_EQ(hidden, 2);
        // The census counts what every ball shows, a hidden ball's real colour included.
        int counted = 0;
        for (const auto& e : SphereController::currentTypes) counted += e.number;
        // The head and the five balls behind it make six. The pusher shows no colour and adds
        // nothing.
        EXPECT_EQ(counted, 6);
        // Touching: each ball 0.52 along the path behind the one in front.
        engine->Step(kDt);
        for (int i = 1; i < 7; ++i) EXPECT_NEAR(balls[i]->GetDistance(*balls[i], *balls[i - 1]), 0.52f, 0.01f) << i;
    }
}

TEST_F(SpawnFixture, ListedWaveTokensSpawnTheirKindsWithIce) {
    Boot();
    // Two blanks in a row make an empty token, and a token with an ice count never
    // matches a kind: both give a ball from the colour generator.
    StartLevel(OneWave({.listBalls = "1  2 3i1 h b g a 5i3"}));
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 15.0f));
    auto balls = Balls(*ctrls[0]);
    // The string splits into nine tokens: 1, the empty one, 2, 3i1, h, b, g, a and 5i3. The pusher
    // is the tenth entry.
    ASSERT_EQ(balls.size(), 10u);
    const Type expected[] = {Type::Sphere1, Type::Sphere1 /* any */, Type::Sphere2, Type::Sphere1 /* any */,
                             Type::Hidden,  Type::Black, Type::Ghost, Type::BombTime, Type::Sphere1 /* any */, Type::Pusher};
    for (size_t i = 0; i < balls.size(); ++i) {
        // Places 1, 3 and 8 hold the empty token and the two with ice. Their colour is drawn, so
        // only its being a normal one can be checked, and their entries in the table are mere
        // placeholders.
        if (i == 1 || i == 3 || i == 8)
            EXPECT_TRUE(Sphere::IsNormal(balls[i]->type));
        else
            EXPECT_EQ(balls[i]->type, expected[i]) << i;
        if (i > 0) {
            EXPECT_EQ(balls[i]->leader(), balls[i - 1]) << i;
        }
        // The ice count is still taken from a token whose colour is not: 3i1 gives place 3 one
        // layer and 5i3 gives place 8 three layers.
        EXPECT_EQ(balls[i]->iceLayer, i == 3 ? 1 : i == 8 ? 3 : 0) << i;
    }
    // Covers and shadows are looked at one frame after the spawn, when the last balls have had
    // their first frame too.
    engine->Step(kDt);
    ASSERT_TRUE(balls[8]->iceCover);
    // The sprite follows the layers left, counted from one: three layers show the third entry of
    // iceCoverSprites.
    EXPECT_EQ(balls[8]->iceCover->GetComponent<platform::SpriteRenderer>()->sprite, "ice_3");
    EXPECT_FALSE(balls[2]->iceCover);
    EXPECT_NEAR(balls[8]->iceCover->transform().position().z, balls[8]->transform().position().z - 0.27f, 1e-5f);
    ASSERT_TRUE(balls[0]->shadow);
    EXPECT_FALSE(balls[5]->shadow) << "special kinds have no shadow";
}

TEST_F(SpawnFixture, AListedTokenFindingTheLastBallFarAheadStartsANewHead) {
    Boot();
    StartLevel(OneWave({.listBalls = "1 2"}));
    // The first ball has to be caught alone, before the second token finds room behind it.
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() == 1; }, 10.0f));
    // Carry the first ball 1.2 along the path.
    Sphere* first = ctrls[0]->spheres[0].get();
    const auto& w = ctrls[0]->waypoints();
    int index = 0;
    // The walk starts at the first waypoint and goes 1.2 forward. It also returns, through index,
    // the path segment on which it ended.
    auto at = chain::PathGeometry::GetPosition(w, w[0], 0, 1, 1.2f, index);
    ASSERT_TRUE(at);
    first->transform().SetPosition(*at);
    // Position and segment index have to be changed together, since a ball placed further on with
    // its old index would be measured from the wrong part of the path.
    first->pathIndex = index;
    engine->Step(kDt);
    // A gap of 1.2 is more than the 0.52 spacing, so the second token comes in at once but is too
    // far behind to be linked. The pusher follows in the same frame and hangs on the new head, not
    // on the carried ball.
    ASSERT_EQ(ctrls[0]->spheres.size(), 3u) << "second token and the pusher";
    EXPECT_TRUE(ctrls[0]->spheres[1]->isHeader());
    EXPECT_EQ(ctrls[0]->spheres[1]->type, Type::Sphere2);
    EXPECT_EQ(ctrls[0]->spheres[2]->leader(), ctrls[0]->spheres[1].get());
}

TEST_F(SpawnFixture, TheSecondPathsFirstWaveComesFourToSevenSecondsLater) {
    std::set<int> delays;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Boot(seed);
        ctrls.clear();
        core::Attacks level = OneWave({.ballFrom = 2, .ballTo = 2});
        level.numPaths = 2;
        level.paths = {"Path_TwinMeander"};
        StartLevel(level);
        ASSERT_TRUE(StepUntil([&] { return !ctrls[0]->spheres.empty(); }, 10.0f));
        double first = engine->time().time;
        ASSERT_TRUE(StepUntil([&] { return !ctrls[1]->spheres.empty(); }, 10.0f));
        double later = engine->time().time - first;
        EXPECT_GE(later, 4.0 - 1e-3) << seed;
        // The later arrival is seen on a frame and so may come out up to two frames late, but not
        // early. That is why the upper limit has more slack than the lower.
        EXPECT_LE(later, 7.0 + 2 * kDt) << seed;
        EXPECT_NEAR(later, std::round(later), 2 * kDt) << "whole seconds";
        delays.insert(static_cast<int>(std::round(later)));
    }
    // Six seeds share four possible delays of 4, 5, 6 and 7 seconds. Two different ones are enough
    // to show that the delay is not a constant.
    EXPECT_GE(delays.size(), 2u) << "drawn, not fixed";
}

// A level of fewer colours draws every random colour among its own: the generator (random
// waves, hidden marbles), "n" tokens and colour marbles, and the census fallback.
TEST_F(SpawnFixture, EveryRandomColourIsOneOfTheLevelsColours) {
    for (int colours : {2, 3, 4}) {
        SCOPED_TRACE(colours);
        Boot(static_cast<uint64_t>(colours));
        ctrls.clear();
        // One level takes several routes to a random colour: the first wave uses the generator and
        // hidden balls, the second uses listed n tokens, with and without ice, and more hidden
        // balls.
        core::Attacks level = OneWave({.ballFrom = 24, .ballTo = 24, .numHidden = 6});
        level.attacks.push_back({.listBalls = "n n n n n n n n n n ni1 ni2 h h h"});
        level.numColors = colours;
        StartLevel(level);
        ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 40.0f));
        std::set<int> seen;
        for (Sphere* b : Balls(*ctrls[0])) {
            if (b->type == Type::Pusher) continue;
            // A hidden ball is judged by the colour beneath its cover, because its own type is no
            // colour at all.
            Type shown = b->type == Type::Hidden ? b->hiddenType : b->type;
            ASSERT_TRUE(Sphere::IsNormal(shown));
            seen.insert(static_cast<int>(shown));
        }
        std::set<int> all;
        for (int c = 0; c < colours; ++c) all.insert(c);
        // Equality checks both directions: no colour from outside the level was drawn, and none of
        // the level's own was left out. With three colours the set must be exactly 0, 1 and 2.
        EXPECT_EQ(seen, all);
        for (int i = 0; i < 40; ++i) {
            Sphere* c = SphereController::Spawn(Type::Color);
            ASSERT_TRUE(c);
            // A colour marble keeps its type and carries the drawn colour in colorIndex, so that
            // is the value to compare.
            EXPECT_LT(c->colorIndex, colours);
            c->MyDestroy();
        }
        // With an empty census there is no colour on the board to choose from, so a spawn without
        // a type has to fall back on the level's colours.
        SphereController::currentTypes.clear();
        for (int i = 0; i < 40; ++i) {
            Sphere* b = SphereController::Spawn(std::nullopt);
            ASSERT_TRUE(b);
            EXPECT_LT(static_cast<int>(b->type), colours);
            b->MyDestroy();
        }
    }
}

TEST(ColourGenerator, NeverRepeatsAColourFiveTimesThroughOffsetZero) {
    platform::Engine engine({.seed = 11, .echoLog = false});
    chaintest::ResetChainStatics();
    auto& mono = engine.CreateObject("Templates").AddComponent<core::MonoUtils>();
    // The entries stay blank because nothing is instantiated. Only their number matters, as it
    // bounds the colours the generator can return.
    mono.spheres.resize(5);
    SphereController::attacks.maxSameBalls = 4;
    SphereController::attacks.sameBallCoef = 5000;  // offset 0 nearly always
    int run = 0, longest = 0, last = -1;
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        int c = SphereController::GetNormalRandom();
        ASSERT_GE(c, 0);
        ASSERT_LT(c, 5);
        seen.insert(c);
        // The draws 3, 3, 1 give runs of 1, 2 and 1. The starting value of -1 matches no colour,
        // so the first draw begins a run of one.
        run = c == last ? run + 1 : 1;
        last = c;
        longest = std::max(longest, run);
    }
    // An exact 4 fails in both cases: when the limit is passed, and when the draws never come near
    // it and so would prove nothing.
    EXPECT_EQ(longest, 4) << "runs reach the limit and never pass it";
    EXPECT_EQ(seen.size(), 5u);
    chaintest::ResetChainStatics();
}

TEST(ColourGenerator, WithFewerColoursStaysInRange) {
    platform::Engine engine({.seed = 3, .echoLog = false});
    chaintest::ResetChainStatics();
    auto& mono = engine.CreateObject("Templates").AddComponent<core::MonoUtils>();
    mono.spheres.resize(3);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(SphereController::GetNormalRandom());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    chaintest::ResetChainStatics();
}

TEST(GetRandomValues, DrawsDistinctValuesAndRemovesThem) {
    platform::Engine engine({.seed = 5, .echoLog = false});
    std::vector<int> arr = {2, 3, 4, 5, 6};
    auto first = SphereController::GetRandomValues(arr, 2);
    // The first call took two of the five values out of arr, so a request for nine finds only
    // three.
    auto second = SphereController::GetRandomValues(arr, 9);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 3u) << "stops when nothing is left";
    EXPECT_TRUE(arr.empty());
    // Sorted together, the two results must give back the starting list, which rules out a value
    // drawn twice as well as one lost.
    std::vector<int> all = first;
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{2, 3, 4, 5, 6}));
    std::vector<int> none;
    EXPECT_TRUE(SphereController::GetRandomValues(none, 3).empty());
}

TEST(Census, AddRemoveAndChange) {
    platform::Engine engine({.echoLog = false});
    chaintest::ResetChainStatics();
    // An absent type and an entry at 0 both read as 0 here, so the size of the list is checked
    // separately where the difference matters.
    auto number = [](Type t) {
        for (const auto& e : SphereController::currentTypes)
            if (e.type == t) return e.number;
        return 0;
    };
    SphereController::Add2ListTypes(Type::Sphere2);
    SphereController::Add2ListTypes(Type::Sphere2);
    SphereController::Add2ListTypes(Type::Sphere4);
    EXPECT_EQ(number(Type::Sphere2), 2);
    SphereController::RemoveFromListTypes(Type::Sphere4);
    EXPECT_EQ(SphereController::currentTypes.size(), 1u) << "an entry at 0 goes";
    SphereController::RemoveFromListTypes(Type::Sphere5);  // absent: nothing happens
    EXPECT_EQ(number(Type::Sphere2), 2);

    auto& hidden = engine.CreateObject("Hidden").AddComponent<Sphere>();
    hidden.type = Type::Hidden;
    hidden.hiddenType = Type::Sphere2;
    // Sphere2 stands at 2 from the calls above. Changing the hidden ball takes one away for its
    // hiddenType and adds one for Sphere3.
    SphereController::ChangeSphereType(hidden, Type::Sphere3);
    EXPECT_EQ(hidden.type, Type::Sphere3);
    EXPECT_EQ(number(Type::Sphere2), 1) << "a hidden ball's real colour leaves";
    EXPECT_EQ(number(Type::Sphere3), 1);
    SphereController::ChangeSphereType(hidden, Type::Bomb);
    EXPECT_EQ(number(Type::Sphere3), 0);
    // Sphere3 fell from 1 to 0 and its entry went, and Bomb added none. The single entry left is
    // Sphere2.
    EXPECT_EQ(SphereController::currentTypes.size(), 1u) << "a special kind is not counted";
    chaintest::ResetChainStatics();
}

TEST_F(SpawnFixture, BreakingIceChangesTheCoverAndTheLastLayerCountsDown) {
    Boot();
    auto* mono = core::MonoUtils::instance;
    mono->breakIceFx = {{"BreakIceFx1"}, {"BreakIceFx2"}, {"BreakIceFx3"}};
    StartLevel(OneWave({.listBalls = "1i3"}));
    // The wait is for the cover as well as the ball, since BreakIce is to be tried on a ball whose
    // cover is already in place.
    ASSERT_TRUE(StepUntil([&] { return !ctrls[0]->spheres.empty() && ctrls[0]->spheres[0]->iceCover; }, 10.0f));
    Sphere* ball = ctrls[0]->spheres[0].get();
    Sphere::a = 1;
    ball->BreakIce();
    EXPECT_EQ(ball->iceLayer, 2);
    EXPECT_EQ(ball->iceCover->GetComponent<platform::SpriteRenderer>()->sprite, "ice_2");
    auto fx = [&](const char* name) { return ball->gameObject().transform().Find(name); };
    // The layer is taken off before the effect is chosen: 3 becomes 2, and entry 2, counted from
    // zero, is BreakIceFx3.
    ASSERT_NE(fx("BreakIceFx3"), nullptr) << "entry iceLayer of breakIceFx, on the ball";
    EXPECT_NEAR(fx("BreakIceFx3")->localPosition().z, -0.3f, 1e-5f);
    EXPECT_EQ(Sphere::a, 1);
    ball->BreakIce();
    ball->BreakIce();
    EXPECT_EQ(ball->iceLayer, 0);
    EXPECT_FALSE(ball->iceCover);
    EXPECT_EQ(Sphere::a, 0) << "the last layer lowers the boss-level count";
    // The effect is timed, so one frame more than sixty is stepped before it is looked for again.
    support::StepFrames(*engine, 61);
    EXPECT_EQ(fx("BreakIceFx3"), nullptr) << "effects go after a second";
}

TEST_F(SpawnFixture, AnExplodingBallShrinksAndGoesAfterFourTenths) {
    Boot();
    core::MonoUtils::instance->sphereExplosion = {"SphereExplosion"};
    StartLevel(OneWave({.listBalls = "1 2 3"}));
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 10.0f));
    support::StepFrames(*engine, 30);
    auto balls = Balls(*ctrls[0]);
    Sphere* middle = balls[1];
    // This reference turns null when the object is destroyed. The plain pointer middle would
    // dangle by then and could not be asked.
    platform::Ref<platform::GameObject> object = middle->gameObject().Self();
    const float speed = middle->speed;
    middle->Explode();
    EXPECT_EQ(middle->status, Sphere::Status::Destroyed);
    EXPECT_FALSE(middle->gameObject().destroyed()) << "it stays for the shrink";
    EXPECT_FALSE(middle->GetComponent<platform::Collider>()->enabled());
    // Three tokens and the pusher made four entries. The exploded ball leaves the list now,
    // although its object lives on for the shrink.
    EXPECT_EQ(ctrls[0]->spheres.size(), 3u) << "it left the list at once";
    // The ball behind loses its leader and so heads a segment of its own, while the ball in front
    // is left with no follower.
    EXPECT_TRUE(balls[2]->isHeader());
    EXPECT_EQ(balls[0]->follower(), nullptr);
    EXPECT_FLOAT_EQ(balls[2]->speed, speed) << "the segment behind keeps the chain's speed";
    EXPECT_NE(engine->Find("SphereExplosion"), nullptr);
    support::StepFrames(*engine, 12);
    EXPECT_LT(middle->transform().localScale().x, 0.7f);
    support::StepFrames(*engine, 14);
    EXPECT_EQ(object.get(), nullptr) << "gone after 0.4 s";
    // An exploded ball is not one that reached the hole, so the driver's count of fallen balls
    // must stay untouched.
    EXPECT_EQ(driver->numBallFallHoles, 0);
}

TEST_F(SpawnFixture, AShotJoiningBehindTheLastBallIsFollowedOnlyOnceItHasJoined) {
    // A shot lands behind the last ball of a wave that is still coming in, beside the path
    // a little way from the entry, so there is room behind it for the next ball at once.
    struct Case {
        const char* name;
        core::Attack wave;
        size_t balls;  // the wave's balls and the shot
    };
    const Case cases[] = {
        {"listed", {.listBalls = "1 2 3 4 5"}, 7},  // five tokens, then the pusher
        {"random", {.ballFrom = 5, .ballTo = 5}, 7},  // a head, then five more, the last the pusher
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one fixture, so the controllers of the case before are forgotten before
        // the new level appends its own.
        ctrls.clear();
        Boot();
        StartLevel(OneWave(k.wave));
        SphereController& c = *ctrls[0];
        ASSERT_TRUE(StepUntil([&] { return c.spheres.size() == 2 && c.DistanceToLast() >= 0.3f; }, 10.0f));
        Sphere* tail = c.spheres.back().get();
        const platform::Vector3 at = tail->transform().position();
        const platform::Vector3 along = (at - c.waypoints()[0]).Normalized();
        // Turning the direction along the path by a right angle gives the sideways offset: for (1,
        // 0) it is (0, 1), so the shot stands 0.5 beside the tail.
        platform::GameObject* o = engine->Instantiate("Sphere3", at + platform::Vector3{-along.y, along.x, 0} * 0.5f);
        ASSERT_NE(o, nullptr);
        Sphere* shot = o->GetComponent<Sphere>();
        // Handed over as a shot touching the tail from behind is.
        shot->controller = c.Self<SphereController>();
        shot->BeginJoining();
        shot->jointLeader = tail->Self<Sphere>();
        // The list size is the place just past the tail. With two balls in it the shot gets index
        // 2, where it is looked for again at the end.
        c.Insert(*shot, static_cast<int>(c.spheres.size()));
        shot->PushHeadToJoin();
        shot->beginJointTime = platform::Time::time();
        ASSERT_GE(c.DistanceToLast(), 0.52f) << "room for the next ball behind the shot";

        std::string fault;
        StepUntil(
            [&] {
                // The order is checked before every step and the first fault is kept, so a break
                // that mends itself before the wave is through still fails the test.
                if (fault.empty()) fault = chaintest::ChainOrderFault(c);
                return c.completeSpawning && core::GameState::IsNormal();
            },
            8.0f);
        EXPECT_EQ(fault, "");
        ASSERT_TRUE(c.completeSpawning);
        auto balls = Balls(c);
        ASSERT_EQ(balls.size(), k.balls);
        EXPECT_EQ(balls[2], shot);
        EXPECT_EQ(shot->status, Sphere::Status::Moving);
        EXPECT_EQ(balls.back()->type, Type::Pusher);
        for (size_t i = 1; i < balls.size(); ++i) EXPECT_EQ(balls[i]->leader(), balls[i - 1]) << "one segment, in list order: " << i;
        EXPECT_TRUE(core::GameState::IsNormal());
        // One spacing apart along the path, the shot included (the pusher has only just come in).
        for (size_t i = 1; i + 1 < balls.size(); ++i)
            EXPECT_NEAR(balls[i]->GetDistance(*balls[i], *balls[i - 1]), 0.52f, 0.01f) << i;
    }
}

namespace {
// What holds the level, each released the way it is in play.
const struct Hold {
    const char* what;
    // Called with true it starts the hold and with false it ends it, which lets one test body run
    // through every kind of hold.
    void (*hold)(platform::Engine&, bool);
} kHolds[] = {
    {"a dialog", [](platform::Engine&, bool on) { core::GameState::pauseGame = on; }},
    {"a video", [](platform::Engine&, bool on) { core::GameState::videosShowing = on ? 1 : 0; }},
    {"the app away", [](platform::Engine& e, bool on) { e.ApplicationPause(on); }},
};
}  // namespace

// The spawn sequence waits in play time: a wave's delay that ran out behind a dialog would
// bring the wave in the moment the player is back, and the opening trace would run unseen.
TEST_F(SpawnFixture, TheOpeningWaitsAndAWavesDelayStandWhileTheLevelIsHeld) {
    for (const Hold& h : kHolds) {
        SCOPED_TRACE(h.what);
        Boot();
        ctrls.clear();
        core::Attacks level = OneWave({.ballFrom = 1, .ballTo = 1});
        level.attacks.push_back({.ballFrom = 1, .ballTo = 1, .delay = 4});
        StartLevel(level);
        h.hold(*engine, true);
        support::StepSeconds(*engine, 5);
        EXPECT_EQ(engine->FindObjectOfType<chain::Trace>(), nullptr) << "the trace ran behind the hold";
        h.hold(*engine, false);
        ASSERT_TRUE(StepUntil([&] { return engine->FindObjectOfType<chain::Trace>() != nullptr; }, 1.0f));
        // Engine time runs on during the hold while the opening waits: five held seconds and the
        // usual half second make 5.5.
        EXPECT_NEAR(engine->time().time, 5.5, 2 * kDt);

        // The first wave is in: the second wave's four seconds start now.
        ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() == 2; }, 5.0f));
        // One more frame lets the sequence pass from the finished first wave to the second wave's
        // delay before the clock is read.
        engine->Step(kDt);
        const double delayFrom = engine->time().time;
        h.hold(*engine, true);
        support::StepSeconds(*engine, 10);
        h.hold(*engine, false);
        // The hold of ten seconds is longer than the whole delay, so a delay that ran on would be
        // over by now. In play only about 3.5 of the four seconds have passed.
        support::StepSeconds(*engine, 3.5f);
        EXPECT_EQ(ctrls[0]->spheres.size(), 2u) << "the delay ran on behind the hold";
        ASSERT_TRUE(StepUntil([&] { return ctrls[0]->spheres.size() > 2; }, 2.0f));
        EXPECT_NEAR(engine->time().time - delayFrom - 10, 4, 0.25) << "four seconds of play";
    }
}

TEST_F(SpawnFixture, AnExplodingBallsShrinkStandsWhileTheLevelIsHeld) {
    Boot();
    core::MonoUtils::instance->sphereExplosion = {"SphereExplosion"};
    StartLevel(OneWave({.listBalls = "1 2 3"}));
    ASSERT_TRUE(StepUntil([&] { return ctrls[0]->completeSpawning; }, 10.0f));
    support::StepFrames(*engine, 30);
    Sphere* middle = Balls(*ctrls[0])[1];
    platform::Ref<platform::GameObject> object = middle->gameObject().Self();
    middle->Explode();
    support::StepFrames(*engine, 6);
    const float scale = middle->transform().localScale().x;
    ASSERT_LT(scale, 1.0f);
    platform::Ref<platform::GameObject> fx = engine->Find("SphereExplosion")->Self();
    core::GameState::pauseGame = true;
    // Three seconds are far more than the 0.4 s shrink, so both the ball and its effect would be
    // gone if either ran on.
    support::StepSeconds(*engine, 3);
    ASSERT_NE(object.get(), nullptr) << "gone behind the dialog";
    EXPECT_FLOAT_EQ(middle->transform().localScale().x, scale);
    EXPECT_NE(fx.get(), nullptr) << "the explosion played out behind the dialog";
    core::GameState::pauseGame = false;
    // The six frames before the hold and these twenty make 26, the same number after which the
    // unheld shrink is over.
    support::StepFrames(*engine, 20);
    EXPECT_EQ(object.get(), nullptr) << "the rest of the 0.4 s";
}
