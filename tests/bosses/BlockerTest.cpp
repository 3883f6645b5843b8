// Blockers and timed hazards: the spawners' rhythm and mix, a slide to the edge, the
// blinking blocker's period, the countdown's text and its end, the rotation helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/Blockers.h"
#include "bosses/BossFixture.h"
#include "chain/ChainFixture.h"
#include "core/GameState.h"
#include "platform/UIText.h"

using bosstest::BossFixture;
using bosstest::kDt;
using bosstest::Vector3;

namespace {

struct Blockers : BossFixture {
    // Builds a component on an inactive object and runs setup before activating it, so the fields
    // and the position are in place by the time the object goes live. Without that order a spawner
    // could start on its default times.
    template <class T>
    T& Put(const std::function<void(T&)>& setup, Vector3 at = {}) {
        auto& o = engine->CreateObject("Spawner");
        o.SetActive(false);
        o.transform().SetPosition(at);
        T& c = o.AddComponent<T>();
        setup(c);
        o.SetActive(true);
        return c;
    }
    bosses::PointRef Point(const char* name, Vector3 at) {
        auto& o = engine->CreateObject(name);
        o.transform().SetPosition(at);
        return o.Self();
    }
};

// Rounds instead of truncating: a quotient such as 209.9999 must give 210 frames, or the checks
// close to an edge would run one frame early.
int Frames(float s) { return static_cast<int>(std::lround(s / kDt)); }

}  // namespace

TEST_F(Blockers, AStandingBlockerComesEverySixSecondsAndStandsThree) {
    std::vector<bosses::PointRef> points{Point("P0", {-1, 1, 0}), Point("P1", {0, 1, 0}), Point("P2", {1, 1, 0})};
    auto& spawner = Put<bosses::ConChanHienRa>([&](bosses::ConChanHienRa& s) {
        s.boss = {"BossHit"};
        s.vitri = points;
        s.ThoiGianHien = 3;
    });
    std::vector<float> up, down;
    int was = 0;
    // Frames count from 1 because the time is noted after the step: after step f the clock stands
    // at f * kDt. A rise in the count is an arrival and a fall a departure.
    for (int f = 1; f <= Frames(16); ++f) {
        Step();
        int now = Count("BossHit");
        if (now > was) up.push_back(static_cast<float>(f) * kDt);
        if (now < was) down.push_back(static_cast<float>(f) * kDt);
        was = now;
        EXPECT_LE(now, 1);
    }
    // Three seconds of waiting and three of standing alternate: up at 3, down at 6, up at 9, and
    // so on. The third blocker would leave at 18 s, after the 16 s run, so there is one departure
    // fewer than arrivals.
    const std::vector<float> ups{3, 9, 15}, downs{6, 12};
    ASSERT_EQ(up.size(), ups.size());
    ASSERT_EQ(down.size(), downs.size());
    for (size_t i = 0; i < ups.size(); ++i) EXPECT_NEAR(up[i], ups[i], 2 * kDt);
    for (size_t i = 0; i < downs.size(); ++i) EXPECT_NEAR(down[i], downs[i], 2 * kDt);
    EXPECT_EQ(spawner.spawned(), 3);
}

TEST_F(Blockers, AboutOneSpawnInThreeIsTheSecondKind) {
    Put<bosses::ConChanBossBan>([&](bosses::ConChanBossBan& s) {
        s.VatChan = {"BossHit"};
        s.VatChanBoomp = {"BossSplash"};
        s.ThoiGianHien = 0.05f;
    });
    // Waiting and standing each last 0.05 s, so a spawn comes every 0.1 s and 60 s give 600. As no
    // effect is removed, the objects left at the end count all the spawns.
    Run(60);  // 600 spawns; the effects live on
    const int first = Count("BossHit"), second = Count("BossSplash");
    EXPECT_NEAR(first + second, 600, 10);
    // For 600 independent draws at one in three the share has a standard deviation of about 0.019,
    // so the margin of 0.06 is roughly three of them.
    EXPECT_NEAR(static_cast<double>(second) / (first + second), 1.0 / 3, 0.06);
}

TEST_F(Blockers, ASlidingBlockerGoesPastTheEdge) {
    struct Case {
        const char* what;
        // The spawner is made first and carries the speed; the sliding object is given none of its
        // own. The waiting time of 100 s keeps the spawner from adding blockers during the few
        // seconds of a case.
        std::function<void(Blockers&)> spawner;
        std::function<void(platform::GameObject&)> slide;
    };
    const Case cases[] = {
        {"sideways",
         [](Blockers& t) { t.Put<bosses::HienThiConChanKorvaDiNgang>([](auto& s) { s.speed = 1; s.ThoiGianHien = 100; }); },
         [](platform::GameObject& o) { o.AddComponent<bosses::ConChanKorvaDiNgang>(); }},
        {"the boss's",
         [](Blockers& t) { t.Put<bosses::ConChanBossBan>([](auto& s) { s.speed = 1; s.ThoiGianHien = 100; }); },
         [](platform::GameObject& o) { o.AddComponent<bosses::ConChanKorvaBosss>(); }},
        {"upwards",
         [](Blockers& t) { t.Put<bosses::HienThiConChanKorvaDidoc>([](auto& s) { s.speed = 1; s.ThoiGianHien = 100; }); },
         [](platform::GameObject& o) { o.AddComponent<bosses::conchanbandidoc>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spawner(*this);
        auto& o = engine->CreateObject("Blocker");
        c.slide(o);
        // At speed 1 the blocker has covered about 3.5 units here and must still exist; the three
        // further steps take it over the edge.
        Step(Frames(3.5f));
        EXPECT_EQ(Count("Blocker"), 1) << "not past 3.5 yet";
        Step(3);
        EXPECT_EQ(Count("Blocker"), 0);
        // The cases share one engine, so this spawner is removed, and a step run, before the next
        // case brings its own with its own speed.
        for (auto* s : engine->AllObjects())
            if (s->name() == "Spawner") engine->Destroy(s);
        Step();
    }
}

TEST_F(Blockers, TheBlinkingBlockerIsHiddenThenShownInTurn) {
    auto& target = engine->CreateObject("Wall");
    Put<bosses::TatHienVatChan>([&](bosses::TatHienVatChan& b) {
        b.a = 2;
        b.b = 1;
        b.VatChan = target.Self();
    });
    struct Sample {
        float t;
        bool shown;
    };
    int frame = 0;
    // With these settings the wall is hidden until 2 s, shown until 3, hidden until 5, shown until
    // 6, then hidden again. The samples stand at least 0.1 s from a change, so a frame of rounding
    // does not matter. They must be in rising order, since the loop below only steps forward.
    for (const Sample s : {Sample{0.5f, false}, Sample{1.9f, false}, Sample{2.1f, true}, Sample{2.9f, true},
                           Sample{3.1f, false}, Sample{4.9f, false}, Sample{5.1f, true}, Sample{6.1f, false}}) {
        while (frame < Frames(s.t)) Step(), ++frame;
        EXPECT_EQ(target.activeSelf(), s.shown) << s.t;
    }
}

TEST_F(Blockers, TheCountdownShowsEachSecondHurriesAtTenAndEndsTheLevel) {
    auto& text = engine->CreateObject("Timer").AddComponent<platform::UIText>();
    auto& hurry = engine->CreateObject("Hurry").AddComponent<platform::UIText>();
    auto& timer = Put<bosses::TimerCountdown>([&](bosses::TimerCountdown& t) {
        t.timerCountdown = text.Self<platform::UIText>();
        t.hurryUp = hurry.Self<platform::UIText>();
        t.timed = 12;
    });
    Step();  // its first frame: the count starts
    EXPECT_FALSE(hurry.gameObject().activeSelf());
    // Each round plays one second and reads the new number: 12 becomes 11 after the first round
    // and 1 after the eleventh. The twelfth second, run after the loop, ends the level.
    for (int left = 11; left >= 1; --left) {
        Run(1);
        SCOPED_TRACE(left);
        EXPECT_EQ(text.text, "Timer:  " + std::to_string(left));
        // The hurry sign belongs to the single second that reads 10: it is off at 11 and off again
        // at 9.
        EXPECT_EQ(hurry.gameObject().activeSelf(), left == 10);
        EXPECT_FALSE(driver->completed());
    }
    Run(1);
    EXPECT_TRUE(timer.ended());
    EXPECT_TRUE(driver->completed()) << "12 s after the start";
    EXPECT_FALSE(driver->isWin);
    EXPECT_FALSE(text.gameObject().activeSelf());
}

// The count is of play: neither the result nor a dialog holding the chains (pause, shop,
// the continue offer, a video) lets it run, and it goes on from where it stood.
TEST_F(Blockers, TheCountdownHoldsWhileTheLevelIsDecidedOrTheChainsAreHeld) {
    const struct {
        const char* what;
        // Plain function pointers accept lambdas only while these capture nothing, so the driver
        // is passed in as an argument.
        void (*hold)(level::MainController&);
        void (*letGo)(level::MainController&);
    } cases[] = {
        {"the result", [](level::MainController& d) { d.status = level::MainController::Status::Completed; },
         [](level::MainController& d) { d.ResumePlaying(); }},
        {"a dialog holding the chains", [](level::MainController&) { core::GameState::pauseGame = true; },
         [](level::MainController&) { core::GameState::pauseGame = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& text = engine->CreateObject("Timer").AddComponent<platform::UIText>();
        auto& timer = Put<bosses::TimerCountdown>([&](bosses::TimerCountdown& t) {
            t.timerCountdown = text.Self<platform::UIText>();
            t.timed = 5;
        });
        Step();
        Run(2);
        EXPECT_EQ(text.text, "Timer:  3");
        c.hold(*driver);
        // Six seconds is more than the three left on the count, so a timer that ran on while held
        // would have ended by now. Afterwards it goes on from 3: one second to read 2, two more to
        // end.
        Run(6);
        EXPECT_EQ(text.text, "Timer:  3");
        EXPECT_FALSE(timer.ended());
        c.letGo(*driver);
        Run(1);
        EXPECT_EQ(text.text, "Timer:  2");
        Run(2);
        EXPECT_TRUE(timer.ended());
        EXPECT_TRUE(driver->completed());
        // The driver is shared by the cases, and the first one has just completed the level. Left
        // so, the second timer would be held from its start.
        driver->ResumePlaying();
        engine->Destroy(&timer.gameObject());
        engine->Destroy(&text.gameObject());
        Step();
    }
}

TEST_F(Blockers, RotationHelpersSpinSlowlyOrStayUpright) {
    auto& parent = engine->CreateObject("Parent");
    auto& spin = engine->CreateObject("Spin").AddComponent<bosses::CsRotate>();
    auto& upright = engine->CreateObject("Upright", &parent).AddComponent<bosses::DontRotate>();
    parent.transform().SetEulerAngles({0, 0, 40});
    Run(2);
    // Ten degrees after two seconds, so the spin is 5 degrees a second about y.
    EXPECT_NEAR(spin.transform().eulerAngles().y, 10, 0.2f);
    // The parent was turned by 40 degrees after the child was attached, yet the child's world
    // rotation must still be the identity.
    EXPECT_NEAR(platform::Quaternion::Angle(upright.transform().rotation(), platform::Quaternion::Identity()), 0, 0.01f);
}

// The shipped blockers carry "vatcan": a shot that meets one is lost with it, and explodes.
TEST(BlockerContact, AShotThatMeetsABlockerTakesItAlongAndExplodes) {
    // The fixture is used by hand inside a plain TEST, so it needs an empty TestBody to be a
    // complete class, and SetUp and TearDown have to be called explicitly.
    struct Shot : chaintest::ChainFixture {
        void TestBody() override {}
    } t;
    t.SetUp();
    auto& mono = t.engine->CreateObject("Templates").AddComponent<core::MonoUtils>();
    mono.bombExplosion = {"BossHit"};
    t.engine->Instantiate("SoundPlayer");
    auto* wall = t.engine->Instantiate("BossBlockerStanding", {3, 3, 0});
    ASSERT_NE(wall, nullptr);
    chain::Sphere* shot = t.Fire("Sphere1", {3, 1, 0}, {0, 1, 0});
    ASSERT_NE(shot, nullptr);
    // Taken before the flight so that it can be asked later whether the component still exists.
    // The shot ends with the status Destroyed while its component can still be read, which a raw
    // pointer could not confirm.
    platform::Ref<chain::Sphere> ref = shot->Self<chain::Sphere>();
    for (int i = 0; i < 60 && t.engine->Find("BossBlockerStanding"); ++i) t.engine->Step(kDt);
    EXPECT_EQ(t.engine->Find("BossBlockerStanding"), nullptr);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->status, chain::Sphere::Status::Destroyed) << "the shot is gone";
    EXPECT_NE(t.engine->Find("BossHit"), nullptr) << "a burst where the blocker stood";
    EXPECT_TRUE(core::GameState::IsNormal()) << "the flight is closed";
    t.TearDown();
}
