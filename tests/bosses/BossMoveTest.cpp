// Boss movement: the point order, the stepping patrols' timings, the vanishing patrols'
// shot count and reappearance, the side of a side shot, the dead-boss hold, gliding, and
// the marble-seeking flier with its pick.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bosses/BossBienHinh.h"
#include "bosses/BossFixture.h"
#include "bosses/BossMoi.h"
#include "bosses/Move.h"
#include "bosses/MoveNgang.h"
#include "shooting/UIEvent.h"

using bosstest::BossFixture;
using bosstest::Vector3;

namespace {

// Enough draws for the share checks below to hold with a wide margin: an even split between two
// marbles gives about 1000 each, and the test asks only for more than 666.
constexpr int kDraws = 2000;

// Helpers for movement tests: they place points, wake a body only once it is fully set up, and
// measure in game time how long something takes.
struct BossMove : BossFixture {
    bosses::PointRef Point(const std::string& name, Vector3 at) {
        auto& o = engine->CreateObject(name);
        o.transform().SetPosition(at);
        return o.Self();
    }
    // A body with a skeleton and the component T, set up by `setup` before it wakes.
    template <class T>
    T& Body(const std::function<void(T&)>& setup, Vector3 at = {}) {
        auto& o = engine->CreateObject("Body");
        // Kept inactive so the component does not wake with empty points. The skeleton goes on
        // before it, so it can be found as soon as the component does wake.
        o.SetActive(false);
        o.transform().SetPosition(at);
        o.AddComponent<platform::SkeletonAnimation>();
        T& c = o.AddComponent<T>();
        setup(c);
        o.SetActive(true);
        return c;
    }
    static Vector3 Where(const platform::Component& c) { return c.transform().position(); }
    // Steps until the condition holds; the game time it took, or nothing within `limit` seconds.
    std::optional<float> Until(const std::function<bool()>& holds, float limit = 30) {
        const float start = platform::Time::time();
        // At 60 frames a second a limit of 3 gives 181 checks. The condition is tested before
        // stepping, so one that already holds returns 0 and costs no frame.
        for (int i = 0; i < static_cast<int>(limit * 60) + 1; ++i) {
            if (holds()) return platform::Time::time() - start;
            Step();
        }
        // An empty result means it timed out, which is why callers assert on it before reading the
        // time.
        return std::nullopt;
    }
};

}  // namespace

TEST(BossPoints, TheNextPointFollowsTheRoundWithThreePointsOrTwo) {
    platform::Engine engine({.echoLog = false});
    auto point = [&](const char* n, Vector3 p) {
        auto& o = engine.CreateObject(n);
        o.transform().SetPosition(p);
        return o.Self();
    };
    bosses::PointRef A = point("A", {-2, 3, 0}), B = point("B", {0, 4, 0}), C = point("C", {2, 3, 0});
    struct Case {
        Vector3 at;
        bool threePoints;
        bool withC;
        const char* next;
    };
    // With three points the round is A, B, C, A; with two it is A, B, A. Asking for three without
    // a C falls back to two. A position on no point of the round changes nothing, and a height off
    // by a millionth still counts as A.
    const Case cases[] = {
        {{-2, 3, 0}, true, true, "B"},   {{0, 4, 0}, true, true, "C"},    {{2, 3, 0}, true, true, "A"},
        {{-2, 3, 0}, false, true, "B"},  {{0, 4, 0}, false, true, "A"},   {{0, 4, 0}, true, false, "A"},
        {{2, 3, 0}, false, true, "keep"}, {{1, 1, 0}, true, true, "keep"}, {{-2, 3.000001f, 0}, true, true, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.next) + (c.threePoints ? " three" : " two"));
        // Starts on a point outside the round, so its name comes back only if the call left the
        // target alone.
        bosses::PointRef current = point("keep", {9, 9, 0});
        bosses::ChangeDirection(c.at, A, B, c.withC ? C : bosses::PointRef(), c.threePoints, current);
        EXPECT_EQ(current->name(), c.next);
    }
}

// Times one full cycle of the walker: shot at A, rest, walk, shot at B, rest, and off again. Each
// measurement starts where the last one ended, so the order of the blocks matters.
TEST_F(BossMove, MoveWalksTwoUnitsInTwoSecondsFiresAfterSixTenthsAndGoesOnASecondLater) {
    auto A = Point("A", {0, 3, 0}), B = Point("B", {2, 3, 0});
    auto& move = Body<bosses::Move>([&](bosses::Move& m) {
        m.A = A;
        m.B = B;
        m.speed = 1;
        // It begins on this point. Later the same field names the point it is heading for, as the
        // last check of this test shows.
        m.currentPos = A;
        m.ballTemplate = {"BossShot"};
    });
    Step();
    // At A on its first frame: fire there, then off to B.
    auto walking = Until([&] { return Where(move).x > 0.01f; }, 3);
    ASSERT_TRUE(walking);
    EXPECT_NEAR(*walking, 1.6f, 0.05f) << "0.6 s to the shot, 1 s after it";
    // Two units at speed 1 take 2 s, counted from the frame it was first seen to move.
    auto arrived = Until([&] { return bosses::SamePoint(Where(move), B->transform().position()); }, 3);
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(*arrived, 2.0f, 0.05f);
    // The shot from A may still be on its way down; clear it so the count shows the next one.
    while (auto* earlier = engine->Find("BossShot")) engine->Destroy(earlier), Step();
    const int shots = Count("BossShot");
    // Clearing the earlier shot may have used a frame or so since the arrival; the tolerance of
    // 0.05 s is three frames and covers it.
    auto fired = Until([&] { return Count("BossShot") > shots; }, 2);
    ASSERT_TRUE(fired);
    EXPECT_NEAR(*fired, 0.6f, 0.05f);
    nlohmann::json dump;
    move.DumpState(dump);
    EXPECT_EQ(dump["phase"], "resting");
    // Starts from the frame of the shot, so it measures only the rest after it.
    auto resumed = Until([&] { return Where(move).x < 1.99f; }, 2);
    ASSERT_TRUE(resumed);
    EXPECT_NEAR(*resumed, 1.0f, 0.05f) << "and back towards A";
    EXPECT_EQ(move.currentPos->name(), "A");
}

TEST_F(BossMove, Move3IsAtTheNextPointInTheFrameItSetsOff) {
    auto A = Point("A", {-1, 2, 0}), B = Point("B", {1.5f, 2, 0});
    auto& move = Body<bosses::Move3>([&](bosses::Move3& m) {
        m.A = A;
        m.B = B;
        m.currentPos = A;
        m.contTime = 1;
        m.iceTemplate = {"BossShot"};
    });
    Step();
    EXPECT_FLOAT_EQ(Where(move).x, -1);
    Vector3 last = Where(move);
    bool hopped = false;
    for (int i = 0; i < 200 && !hopped; ++i) {
        Step();
        Vector3 now = Where(move);
        // The first change of x must already be the whole way from -1 to 1.5. A walking boss would
        // be caught here at some value between.
        if (now.x != last.x) {
            EXPECT_FLOAT_EQ(now.x, 1.5f) << "no frame in between";
            hopped = true;
        }
        last = now;
    }
    // Without this, a boss that never left A would pass, as the loop would simply run out.
    EXPECT_TRUE(hopped);
}

// Records when things happen over 20 s and compares the times afterwards, because shots,
// vanishing, return and canvas overlap and cannot be waited for one by one.
TEST_F(BossMove, AVanishingBossFiresItsShotsThenVanishesAndComesBackAtTheNextPoint) {
    auto A = Point("A", {-2, 3, 0}), B = Point("B", {2, 3, 0});
    auto canvas = Point("Canvas", {0, 0, 0});
    auto& boss = Body<bosses::BossBienHinh>([&](bosses::BossBienHinh& b) {
        b.A = A;
        b.B = B;
        b.startPos = A;
        b.luotban = 3;
        b.canvasTemplate = canvas;
        b.ballTemplate = {"BossShot"};
    });
    std::vector<float> shotTimes;
    std::optional<float> vanished, reappeared, canvasBack;
    const float start = platform::Time::time();
    int shots = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        Step();
        const float t = platform::Time::time() - start;
        // Looks for a rise between frames, not a total. Shots that have left the board lower the
        // stored count, so the next one still registers.
        if (Count("BossShot") > shots) shotTimes.push_back(t);
        shots = Count("BossShot");
        if (!vanished && !canvas->activeSelf()) vanished = t;
        // A lies at x = -2 and B at 2, so a positive x can only mean it has come back at the next
        // point. Each of these times is kept from its first occurrence.
        if (!reappeared && Where(boss).x > 0) reappeared = t;
        if (vanished && !canvasBack && canvas->activeSelf()) canvasBack = t;
    }
    ASSERT_EQ(shotTimes.size(), 3u) << "luotban shots from A, then it moves on";
    // One shot each 4.6 s. The boss vanishes with the third at 13.8, is back 2 s later at 15.8,
    // and a shot timed from there would fall at 20.4, after the 20 s watched.
    const float expected[] = {4.6f, 9.2f, 13.8f};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(shotTimes[i], expected[i], 0.05f) << "shot " << i;
    ASSERT_TRUE(vanished && reappeared && canvasBack);
    EXPECT_NEAR(*vanished, 13.8f, 0.05f);
    EXPECT_NEAR(*reappeared, 15.8f, 0.05f) << "2 s away";
    EXPECT_NEAR(*canvasBack, 17.8f, 0.05f) << "its canvas 2 s after that";
    // The shot count starts again for the new stop, and none has been fired from B yet.
    EXPECT_FLOAT_EQ(boss.contTime, 0);
}

TEST_F(BossMove, AThreePointVanishingBossFromAComesBackAtBThenCThenA) {
    auto A = Point("A", {-2, 3, 0}), B = Point("B", {0, 4, 0}), C = Point("C", {2, 3, 0});
    auto& boss = Body<bosses::BossBienHinhBanGiua>([&](bosses::BossBienHinhBanGiua& b) {
        b.A = A;
        b.B = B;
        b.C = C;
        b.startPos = A;
        b.luotban = 0;  // no shots: it vanishes at once
        b.timeban = 0.3f;
    });
    std::vector<std::string> stops;
    Step();  // on A
    Vector3 last = Where(boss);
    // Four stops are collected, one more than there are points, so that the return from A to B
    // shows the round closing.
    for (int i = 0; i < 60 * 4 && stops.size() < 4; ++i) {
        Step();
        Vector3 now = Where(boss);
        // Only frames with a change of place are looked at, otherwise a boss standing on a point
        // would be listed again in each frame. Places that are none of the three points are passed
        // over.
        if (now.x != last.x || now.y != last.y)
            for (auto* p : {&A, &B, &C})
                if (bosses::SamePoint(now, (*p)->transform().position())) stops.push_back((*p)->name());
        last = now;
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"B", "C", "A", "B"}));
}

TEST_F(BossMove, ASideShotLeavesOnTheLauncherSideAndStraightAboveCountsAsRight) {
    auto& touch = engine->CreateObject("TouchArea");
    touch.AddComponent<shooting::UIEvent>();
    // The side is judged against this x of 0.5, not against the middle of the board. That is why
    // the case at 0.4 expects a left shot although it is right of 0.
    touch.transform().SetPosition({0.5f, -4.8f, 0});
    // Each member's shot: which way it leans, and where its projectile starts from the boss.
    struct Case {
        const char* member;
        float x;
        const char* animation;
        Vector3 offset;
    };
    // The same sides are tried on three classes, which differ in where the projectile starts: the
    // first fires from its own position, the other two from an offset that depends on the side.
    const Case cases[] = {
        {"BossBienHinh1", -1, "shoott", {0, 0, 0}},
        {"BossBienHinh1", 0.5f, "shootp", {0, 0, 0}},
        {"BaBossBienHinh", -1, "shoott", {-0.6f, -0.3f, -5}},
        {"BaBossBienHinh", 0.5f, "shootp", {0.5f, -0.3f, -3}},
        {"BossBienHinhThuong", 0.4f, "shoott", {-0.6f, -0.3f, -5}},
        {"BossBienHinhThuong", 2, "shootp", {0.5f, -0.3f, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " at " + std::to_string(c.x));
        auto A = Point("A", {c.x, 3, 0}), B = Point("B", {c.x + 3, 3, 0});
        // Sets what the classes share through their base. The shot delay and templates are set in
        // each branch, as the last class takes a separate template for each side.
        auto setUp = [&](bosses::VanishingBoss& b) {
            b.A = A;
            b.B = B;
            b.startPos = A;
            b.luotban = 1;
        };
        bosses::VanishingBoss* boss = nullptr;
        const platform::TemplateRef shot{"BossShot"};
        if (std::string(c.member) == "BossBienHinh1")
            boss = &Body<bosses::BossBienHinh1>([&](bosses::BossBienHinh1& b) {
                setUp(b);
                b.timeBan = 0.5f;
                b.ballBoss = shot;
            });
        else if (std::string(c.member) == "BaBossBienHinh")
            boss = &Body<bosses::BaBossBienHinh>([&](bosses::BaBossBienHinh& b) {
                setUp(b);
                b.timeBan = 0.5f;
                b.ballBoss = shot;
            });
        else
            boss = &Body<bosses::BossBienHinhThuong>([&](bosses::BossBienHinhThuong& b) {
                setUp(b);
                b.timeBan = 0.5f;
                b.ballBossTrai = shot;
                b.ballBossPhai = shot;
            });
        auto* skeleton = boss->GetComponent<platform::SkeletonAnimation>();
        // The shot counter goes up before the projectile is there, so the animation is checked
        // first and the projectile waited for afterwards.
        ASSERT_TRUE(Until([&] { return boss->contTime >= 1; }, 2));
        EXPECT_EQ(skeleton->currentAnimation(1), c.animation);
        ASSERT_TRUE(Until([&] { return engine->Find("BossShot") != nullptr; }, 1));
        Vector3 from = engine->Find("BossShot")->transform().position() - Where(*boss);
        EXPECT_NEAR(from.x, c.offset.x, 0.06f) << "it has flown a frame";
        EXPECT_NEAR(from.y, c.offset.y, 0.06f);
        // Depth is held to a much tighter tolerance than x and y, because the flight is not
        // expected to change it.
        EXPECT_NEAR(from.z, c.offset.z, 1e-4f);
        engine->Destroy(&boss->gameObject());
        // Removed so that the search by name in the next case finds that case's projectile and not
        // this one.
        engine->Destroy(engine->Find("BossShot"));
        Step();
    }
}

TEST_F(BossMove, ADeadBossIsParkedWithoutHoldingUpTheGame) {
    auto A = Point("A", {-2, 3, 0}), B = Point("B", {2, 3, 0});
    // Its life source, kept apart so it can sit below zero.
    auto& lifeObject = engine->CreateObject("Life");
    lifeObject.SetActive(false);
    auto& life = lifeObject.AddComponent<bosses::BossManager2>();
    life.lives = 3;
    lifeObject.SetActive(true);
    Step();
    // Held below zero: a manager that ran would have died of it at once.
    life.SetEnabled(false);
    life.lives = -1;
    auto& boss = Body<bosses::QuaddleBienHinh>([&](bosses::QuaddleBienHinh& b) {
        b.A = A;
        b.B = B;
        b.startPos = A;
        b.luotban = 1;
        b.timeBan = 0.2f;
    });
    // One second must be exactly 60 frames: the boss waits inside its own update and does not keep
    // the engine from stepping.
    const uint64_t frame = platform::Time::frameCount();
    Run(1);
    EXPECT_EQ(platform::Time::frameCount(), frame + 60) << "the game runs on";
    EXPECT_FLOAT_EQ(Where(boss).z, 2) << "out of play";
    EXPECT_EQ(boss.phase(), "dead");
    EXPECT_FLOAT_EQ(boss.contTime, 0);
    // Zero is the edge of the rule. It is not below zero, so the boss takes up its round again and
    // fires within 2 s.
    life.lives = 0;
    ASSERT_TRUE(Until([&] { return boss.contTime >= 1; }, 2)) << "back once its life is not below zero";
}

// This boss moves in each frame with no shots or rests, so times follow from distance and speed
// alone.
TEST_F(BossMove, AGlidingBossGoesRoundItsPointsAndAZeroSpeedHaltsIt) {
    auto A = Point("A", {-1, 3, 0}), B = Point("B", {1, 3, 0}), C = Point("C", {0, 4, 0});
    auto& boss = Body<bosses::BossMoi>([&](bosses::BossMoi& b) {
        b.A = A;
        b.B = B;
        b.C = C;
        b.speed = 2;
        b.startPoint = A;
    });
    Step();
    // The start point is applied and the first move made in the same frame: -1 + 2/60 is about
    // -0.967.
    EXPECT_NEAR(Where(boss).x, -1 + 2.0f / 60, 1e-4f) << "from A, and on its way in its first frame";
    auto atB = Until([&] { return bosses::SamePoint(Where(boss), B->transform().position()); }, 3);
    ASSERT_TRUE(atB);
    EXPECT_NEAR(*atB, 1.0f, 0.05f) << "2 units at 2 a second, no stop";
    ASSERT_TRUE(Until([&] { return bosses::SamePoint(Where(boss), C->transform().position()); }, 3));
    ASSERT_TRUE(Until([&] { return bosses::SamePoint(Where(boss), A->transform().position()); }, 3));
    // Five frames at speed 2 carry it about 0.17 past A, so the halt is tested between points,
    // where it cannot be mistaken for an arrival.
    Step(5);
    boss.speed = 0;
    Vector3 held = Where(boss);
    Step(30);
    EXPECT_TRUE(bosses::SamePoint(Where(boss), held));

    // A start off the points gives no target: it stays.
    auto off = Point("Off", {3, 1, 0});
    // Its start matches neither A nor B, so no next point is chosen. It must stay put despite a
    // speed of 2.
    auto& lost = Body<bosses::BossMoi>([&](bosses::BossMoi& b) {
        b.A = A;
        b.B = B;
        b.speed = 2;
        b.startPoint = off;
    });
    Step(30);
    EXPECT_TRUE(bosses::SamePoint(Where(lost), off->transform().position()));
}

TEST(BossFlierPick, FavoursTheFifthAndSixthAndNeverTheLastOfAFew) {
    // The fixed seed makes the draws the same in each run, so the share checks cannot fail by
    // chance now and then.
    platform::Engine engine({.seed = 3, .echoLog = false});  // the random source
    auto positions = [](int n) {
        std::vector<Vector3> p;
        // Each marble's x is its index, which lets the x of a pick be turned straight back into an
        // index when the hits are counted.
        for (int i = 0; i < n; ++i) p.push_back({static_cast<float>(i), 0, 0});
        return p;
    };
    // No marbles means no pick rather than a default position; the flier needs that difference to
    // know when to leave.
    EXPECT_FALSE(bosses::PickChainMarble({}));
    EXPECT_FLOAT_EQ(bosses::PickChainMarble(positions(1))->x, 0);
    struct Case {
        int n;
        std::function<void(const std::vector<int>&)> check;
    };
    const Case cases[] = {
        {2, [](const std::vector<int>& hits) { EXPECT_EQ(hits[0], kDraws) << "always the first of two"; }},
        {3, [](const std::vector<int>& hits) {
             EXPECT_EQ(hits[2], 0) << "never the last";
             EXPECT_GT(hits[0], kDraws / 3);
             EXPECT_GT(hits[1], kDraws / 3);
         }},
        {8, [](const std::vector<int>& hits) {
             EXPECT_GE(hits[4] + hits[5], kDraws * 6 / 10) << "six in ten, and a share of the rest";
             EXPECT_EQ(hits[7], 0);
             EXPECT_GT(hits[0], 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<int> hits(static_cast<size_t>(c.n), 0);
        for (int i = 0; i < kDraws; ++i) ++hits[static_cast<size_t>(bosses::PickChainMarble(positions(c.n))->x)];
        c.check(hits);
    }
}

// Tries the seeker first on an empty board, then with a chain whose layout leaves just one
// possible target.
TEST_F(BossMove, TheFlierHeadsForAChainMarbleAndGoesWhenThereIsNone) {
    // No chains on the board: nothing to seek.
    platform::GameObject* lonely = engine->Instantiate("BossFlier", {0, 2, 0});
    ASSERT_NE(lonely, nullptr);
    Step();
    EXPECT_EQ(Count("BossFlier"), 0) << "gone on its first frame";

    // One chain with two marbles: it takes the first.
    auto& chainObject = engine->CreateObject("Chain");
    auto& chain = chainObject.AddComponent<chain::SphereController>();
    driver->sphereControllers = {chain.Self<chain::SphereController>()};
    // The order counts: of two marbles the pick is always the first, so the target is the one at x
    // = -1 whatever the random source gives.
    for (float x : {-1.0f, 2.0f}) {
        auto& m = engine->CreateObject("Marble");
        m.transform().SetPosition({x, -1, 0});
        chain.spheres.push_back(m.AddComponent<chain::Sphere>().Self<chain::Sphere>());
    }
    // Placed straight above that marble, so the whole speed shows in y. Half a second at 2 units a
    // second takes it from 1 to about 0, and the tolerance covers the extra frame already stepped.
    platform::GameObject* flier = engine->Instantiate("BossFlier", {-1, 1, 0});
    ASSERT_NE(flier, nullptr);
    auto* seeker = flier->GetComponent<bosses::MoveNgang>();
    Step();
    EXPECT_FLOAT_EQ(seeker->position.x, -1);
    EXPECT_FLOAT_EQ(seeker->position.y, -1);
    Run(0.5f);
    EXPECT_NEAR(flier->transform().position().y, 0, 0.05f) << "2 units a second";
}
