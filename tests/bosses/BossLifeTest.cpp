// Boss life: contact hits, counter hits, the death sequence and its score, the level end,
// the three-boss relay, the life bars and the sprite life display.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bosses/BossFixture.h"
#include "bosses/Firing.h"
#include "bosses/HealthBoss.h"
#include "platform/ProcessState.h"
#include "platform/UIImage.h"

using bosses::BaBossManager1;
using bosses::BaBossManager2;
using bosses::BaConBosss;
using bosses::BossManager;
using bosses::BossManager2;
using bosses::BossManager3;
using bosses::BossManagerDacBiet;
using bosstest::BossFixture;
using bosstest::Vector3;

namespace {

// In the tests the bare name BossLife means this fixture, so the game's own base class has to be
// written bosses::BossLife wherever a boss is returned or held.
struct BossLife : BossFixture {};

// Puts a marble on the boss for a frame and takes it away again.
void PassThrough(BossFixture& t, const char* marble, Vector3 at) {
    // The marble is held through a Ref, not a plain pointer, because the hit may destroy it during
    // the next step. After that step it is destroyed here only if the Ref still finds it.
    platform::Ref<platform::GameObject> o = t.Marble(marble, at)->Self();
    t.Step();
    if (auto* still = o.get()) t.engine->Destroy(still);
    // The second frame lets the removal take effect before the caller looks. Each call therefore
    // costs two frames, which count towards the death and hand-over times measured by the tests
    // below.
    t.Step();
}

}  // namespace

TEST_F(BossLife, ContactHitsCountOnlyWhatTheirManagerTakes) {
    struct Case {
        const char* what;
        std::function<bosses::BossLife&(BossFixture&)> make;
        const char* marble;
        int livesAfter;
    };
    // Every boss starts with 3 lives, so livesAfter also tells whether a hit is expected: 2 means
    // one hit with its effect, both sounds and the hit animation, 3 means that none of these
    // happen.
    const Case cases[] = {
        {"any marble hurts a plain boss", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManager>(3); },
         "Sphere2", 2},
        {"the relay's contact boss too", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BaBossManager1>(3); },
         "Sphere2", 2},
        {"a coloured marble leaves the special boss alone",
         [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManagerDacBiet>(3); }, "Sphere2", 3},
        {"a thunder marble hurts it", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManagerDacBiet>(3); },
         "Thunder", 2},
        {"a blocker is no marble", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManager>(3); },
         "BossShot", 3},
    };
    int at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own spot on the x axis: -2, -0.5, 1, 2.5 and 4. The increment inside
        // the expression moves on to the next spot.
        Vector3 where{-2.0f + 1.5f * static_cast<float>(at++), 3, 0};
        bosses::BossLife& boss = c.make(*this);
        boss.transform().SetPosition(where);
        Step();
        // The cases share one engine, so effects and sounds from earlier cases may still be
        // counted. Taking the counts just before the marble appears leaves only the difference
        // this case makes.
        const int effects = Count("BossHit");
        const int thuds = Plays(meta::Sound::Others::Trungboss), cries = Plays(meta::Sound::Others::trungboss2);
        PassThrough(*this, c.marble, where);
        EXPECT_EQ(boss.lives, c.livesAfter);
        const bool hit = c.livesAfter < 3;
        EXPECT_EQ(Count("BossHit") - effects, hit ? 1 : 0) << "one hit effect per hit";
        EXPECT_EQ(Plays(meta::Sound::Others::Trungboss) - thuds, hit ? 1 : 0);
        EXPECT_EQ(Plays(meta::Sound::Others::trungboss2) - cries, hit ? 1 : 0);
        EXPECT_EQ(Track1(boss), hit ? "trungdan" : "idle");
        // The boss goes before the next case makes its own, so a marble meets one boss at a time
        // and no manager of an earlier case is left to react.
        engine->Destroy(&boss.gameObject());
        Step();
    }
}

TEST_F(BossLife, AContactBossGoesBelowZeroDiesOnceAndWinsTheLevel) {
    BossManager& boss = Boss<BossManager>(1);
    Step();
    // Three marbles against one life: the first brings it to 0 and starts the dying, the other two
    // still count and take it to -1 and -2. They must not restart the two seconds, which run from
    // the first.
    for (int i = 0; i < 3; ++i) PassThrough(*this, "Sphere1", {0, 3, 0});
    EXPECT_EQ(boss.lives, -2) << "no lower bound";
    EXPECT_EQ(Track1(boss), "die") << "back to dying after each hit";
    EXPECT_FALSE(driver->completed());
    Run(1.8f);
    EXPECT_FALSE(driver->completed()) << "2 s after the first frame at 0 lives";
    EXPECT_EQ(BossManager::instance, &boss);
    // Stepping frame by frame stops exactly where the level completes, so the checks below see the
    // score while it is still 0, before the fliers pay. One longer run could pass that moment. The
    // limit of 30 frames keeps a level that never completes from hanging the test.
    for (int i = 0; i < 30 && !driver->completed(); ++i) Step();
    EXPECT_TRUE(driver->completed());
    EXPECT_TRUE(driver->isWin);
    EXPECT_EQ(BossManager::instance, nullptr) << "the body is gone";
    EXPECT_EQ(driver->numStars, 3) << "the result counted the 20000";
    EXPECT_EQ(score->Number(), 0) << "and it was taken off the running score";
    Run(0.2f);
    EXPECT_EQ(score->Number(), 20000) << "the fliers pay it once";
}

TEST_F(BossLife, CounterBossesCatchUpWithTheirCounter) {
    struct Case {
        const char* what;
        std::function<bosses::BossLife&(BossFixture&)> make;
        std::function<void(int)> set;
        std::vector<int> livesByFrame;  // lives after each frame once the counter fell from 5 to 3
    };
    // The plain and the relay black-run boss follow the same static counter, so they share this
    // setter. The ice boss follows the separate one in chain::Sphere.
    auto blackRuns = [](int v) { chain::SphereController::a = v; };
    const Case cases[] = {
        {"all at once", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManager2>(5); }, blackRuns, {3, 3}},
        {"ice, all at once", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManager3>(5); },
         [](int v) { chain::Sphere::a = v; }, {3, 3}},
        {"one life a frame", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BaBossManager2>(5); }, blackRuns,
         {4, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bosses::BossLife& boss = c.make(*this);
        Step();
        EXPECT_EQ(boss.maxlife, 5);
        const int effects = Count("BossHit");
        const int sounds = Plays(meta::Sound::Others::trungbossbienhinh);
        // Creating the boss has set its counter to 5, so this is a fall of two. The lists in the
        // table end with a repeated 3: once lives and counter agree, a further frame must take
        // nothing and show nothing.
        c.set(3);
        int hits = 0;
        for (int expected : c.livesByFrame) {
            const int before = Count("BossHit");
            Step();
            hits += Count("BossHit") - before;
            EXPECT_EQ(boss.lives, expected);
        }
        // The length of the list tells the two kinds apart. Two frames means all at once: 5 - 3 -
        // 1 = 1 effect for both lives. Three frames means one life a frame: 5 - 3 = 2 effects.
        EXPECT_EQ(Count("BossHit") - effects, 5 - 3 - (static_cast<int>(c.livesByFrame.size()) == 2 ? 1 : 0))
            << "one effect per step of catching up";
        EXPECT_EQ(hits, static_cast<int>(c.livesByFrame.size()) == 2 ? 1 : 2);
        EXPECT_EQ(Plays(meta::Sound::Others::trungbossbienhinh) - sounds, hits) << "a sound with each";
        engine->Destroy(&boss.gameObject());
        Step();
    }
}

TEST_F(BossLife, ACounterBossCreatedSetsItsCounterToItsLives) {
    // 99 matches none of the lives used below, so the expected values can only come from the
    // bosses being created.
    chain::SphereController::a = 99;
    chain::Sphere::a = 99;
    Boss<BossManager2>(7, {-1, 3, 0});
    EXPECT_EQ(chain::SphereController::a, 7);
    Boss<BossManager3>(4, {1, 3, 0});
    EXPECT_EQ(chain::Sphere::a, 4);
    // A relay boss sets it when it is shown, not before.
    BaBossManager2& later = Boss<BaBossManager2>(2, {0, 4, 0}, false);
    EXPECT_EQ(chain::SphereController::a, 7);
    // No frame is stepped between this and the check, so the counter has to change during the
    // activation itself. A boss activated later thus overwrites what an earlier one left in the
    // shared counter, here 7 becomes 2.
    later.gameObject().SetActive(true);
    EXPECT_EQ(chain::SphereController::a, 2);
}

TEST_F(BossLife, ACounterBossAtZeroGoesInTheSameFrameOnceAndEndsTheLevel) {
    // The manager on its own object, so it lives on after the body and could die twice.
    BossManager2& boss = Boss<BossManager2>(2);
    auto& mo = engine->CreateObject("Manager");
    // The object stays inactive until lives and skeletonAnimation are filled in, because a counter
    // boss copies its lives to the counter when it becomes active.
    mo.SetActive(false);
    BossManager2& keeper = mo.AddComponent<BossManager2>();
    keeper.lives = 2;
    // This reference ties the keeper to a body on another object. The body can then be destroyed
    // at the death while the manager itself keeps running.
    keeper.skeletonAnimation = boss.GetComponent<platform::SkeletonAnimation>()->Self<platform::SkeletonAnimation>();
    // The cast picks the component, so only the first manager is removed and its body stays. With
    // both managers left, two bosses would follow the same counter and the single bonus would
    // prove nothing.
    engine->Destroy(static_cast<platform::Component*>(&boss));
    mo.SetActive(true);
    Step();
    chain::SphereController::a = 0;
    Step();
    EXPECT_EQ(keeper.lives, 0);
    EXPECT_TRUE(keeper.dead());
    EXPECT_EQ(Count("Boss"), 0) << "gone at once, no dying";
    EXPECT_TRUE(driver->completed());
    EXPECT_TRUE(driver->isWin);
    // The counter falls again, below zero, after the death. A keeper that still followed it would
    // go to -3 and might pay a second bonus.
    chain::SphereController::a = -3;
    Step(3);
    EXPECT_EQ(keeper.lives, 0) << "a dead boss follows no more";
    Run(0.2f);
    EXPECT_EQ(score->Number(), 20000) << "one bonus";
}

// Once the level has its result the bosses cannot change it: no damage, no death, no
// bonus, nothing fired.
TEST_F(BossLife, ADecidedLevelIsOutOfTheBossesReach) {
    struct Case {
        const char* what;
        std::function<bosses::BossLife&(BossFixture&)> make;
        std::function<void(BossFixture&)> hurt;
    };
    const Case cases[] = {
        {"a black-run boss whose counter falls",
         [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManager2>(1); },
         [](BossFixture&) { chain::SphereController::a = 0; }},
        {"a contact boss a marble passes through", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BossManager>(1); },
         [](BossFixture& t) { PassThrough(t, "Sphere1", {0, 3, 0}); }},
        {"a relay's contact boss", [](BossFixture& t) -> bosses::BossLife& { return t.Boss<BaBossManager1>(1); },
         [](BossFixture& t) { PassThrough(t, "Sphere1", {0, 3, 0}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already called SetUp once, so each round first tears down, then
        // resets the process-wide state, then builds a new level. A completed level cannot serve
        // the next case, and the last round leaves one set up for the framework's own TearDown.
        TearDown();
        platform::ProcessState::ResetAll();
        SetUp();
        bosses::BossLife& boss = c.make(*this);
        Step();
        // The level is ended as lost on purpose: a boss that still died afterwards would show
        // itself by turning isWin to true.
        driver->isWin = false;
        driver->OnComplete();
        ASSERT_TRUE(driver->completed());
        const int effects = Count("BossHit");
        c.hurt(*this);
        // A contact boss takes 2 s from its last life to its result, so 2.5 s is long enough for a
        // late death or bonus to appear.
        Run(2.5f);
        EXPECT_EQ(boss.lives, 1) << "no damage";
        EXPECT_FALSE(boss.dead());
        EXPECT_EQ(Count("BossHit"), effects) << "no hit shown";
        EXPECT_FALSE(driver->isWin) << "the first ending decides";
        EXPECT_EQ(score->Number(), 0) << "no bonus behind the result";
    }

    // Nor does a boss fire at a launcher whose level is over.
    auto& o = engine->CreateObject("Shooter");
    // The level from the last round is still up and already completed, which is the state this
    // part needs. The shooter is activated only once its fields are filled in.
    o.SetActive(false);
    o.AddComponent<platform::SkeletonAnimation>();
    auto& script = o.AddComponent<bosses::Ban>();
    script.ballBoss = {"BossShot"};
    script.distance = 2;
    o.SetActive(true);
    Run(4);
    EXPECT_EQ(script.shots(), 0);
    EXPECT_EQ(Count("BossShot"), 0);
}

// A boss whose death wins the level wins it the moment it dies: marbles that fall while it
// dies (or while the relay blows up its last boss) neither offer a continue nor lose it.
TEST_F(BossLife, ABossThatDiedHasWonEvenBeforeItsResultShows) {
    struct Case {
        const char* what;
        bool relay;
    };
    for (const Case c : {Case{"a contact boss in its last two seconds", false}, Case{"a relay's last boss", true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        platform::ProcessState::ResetAll();
        SetUp();
        if (c.relay) {
            BaConBosss& relay = engine->CreateObject("Relay").AddComponent<BaConBosss>();
            // soBoss counts the bosses still to beat, so with 1 the next death is the last one and
            // boss1 and boss2 can stay unset.
            relay.soBoss = 1;  // the first two are down
            relay.boss3 = Boss<BaBossManager1>(1, {0, 3, 0}, true, "Boss3").gameObject().Self();
        } else {
            Boss<BossManager>(1);
        }
        Step();
        PassThrough(*this, "Sphere1", {0, 3, 0});
        EXPECT_TRUE(driver->isWin) << "won at its death";
        EXPECT_FALSE(driver->completed()) << "the result comes after the death";
        // Five fallen marbles would bring the continue offer in an undecided level. With the three
        // further down they make eight, the number that would end it as lost.
        for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();
        Step();
        EXPECT_EQ(engine->log().Count("continue offer"), 0u) << "no continue offer for a won level";
        level::MainController::overnomore = 1;
        for (int i = 0; i < 3; ++i) driver->IncreaseFallingHole();
        EXPECT_FALSE(driver->completed()) << "the eighth marble does not end it";
        // The relay needs longer: 1 s of dying plus 2 s until the path is reported makes 3 s,
        // against 2 s for the single contact boss. Both runs add half a second.
        Run(c.relay ? 3.5f : 2.5f);
        ASSERT_TRUE(driver->completed());
        EXPECT_TRUE(driver->isWin);
        Run(0.3f);
        EXPECT_EQ(score->Number(), 20000) << "the boss's bonus, once";
    }
}

TEST_F(BossLife, ABossKilledWhileTheContinueOfferIsOpenWinsTheLevel) {
    Boss<BossManager2>(1);
    Step();
    for (int i = 0; i < 5; ++i) driver->IncreaseFallingHole();  // the fifth marble brings the offer
    ASSERT_FALSE(driver->completed());
    // The counter boss dies and completes the level within one frame, so the win arrives while the
    // offer is still unanswered.
    chain::SphereController::a = 0;
    Step();
    EXPECT_TRUE(driver->completed());
    EXPECT_TRUE(driver->isWin);
    Run(2.5f);
    for (int i = 0; i < 3; ++i) driver->IncreaseFallingHole();  // the eighth would end it lost
    EXPECT_TRUE(driver->isWin) << "the level stays won";
}

TEST_F(BossLife, TheRelayHandsOverAfterThreeSecondsAndReportsAPathAfterTwo) {
    auto& relayObject = engine->CreateObject("Relay");
    BaConBosss& relay = relayObject.AddComponent<BaConBosss>();
    BaBossManager1& first = Boss<BaBossManager1>(1, {-2, 3, 0}, true, "Boss1");
    // Bosses 2 and 3 start inactive and the relay brings them in. Boss 2 therefore does not touch
    // the black-run counter until its turn, when it sets it to 1.
    BaBossManager2& second = Boss<BaBossManager2>(1, {0, 4, 0}, false, "Boss2");
    BaBossManager1& third = Boss<BaBossManager1>(1, {2, 3, 0}, false, "Boss3");
    relay.boss1 = first.gameObject().Self();
    relay.boss2 = second.gameObject().Self();
    relay.boss3 = third.gameObject().Self();
    platform::GameObject* secondBody = &second.gameObject();
    platform::GameObject* thirdBody = &third.gameObject();
    Step();

    // Boss 1: a contact boss, dying 1 s after its last life.
    PassThrough(*this, "Sphere1", {-2, 3, 0});
    Run(1.1f);
    EXPECT_EQ(relay.soBoss, 2);
    EXPECT_EQ(Count("BombExplosion"), 1) << "it blows up";
    EXPECT_FALSE(driver->isWin) << "one relay boss is not the level";
    // The hand-over comes about 1 s after the hit and boss 2 follows 3 s later, so at about 4 s.
    // This run ends near 3.9 s, just before it, and the next 0.3 s passes it.
    Run(2.8f);
    EXPECT_FALSE(secondBody->activeSelf());
    Run(0.3f);
    EXPECT_TRUE(secondBody->activeSelf()) << "3 s after the hand-over";
    EXPECT_EQ(Count("BombExplosion"), 0) << "the blast lasts 3 s";

    EXPECT_EQ(score->Number(), 20000) << "boss 1's fliers paid its bonus";

    // Boss 2: black runs.
    EXPECT_EQ(chain::SphereController::a, 1);
    chain::SphereController::a = 0;
    Step();
    EXPECT_EQ(relay.soBoss, 1);
    EXPECT_EQ(score->Number(), 20000) << "nothing reads the score here: the bonus comes with the fliers only";
    Run(3.1f);
    EXPECT_EQ(score->Number(), 40000) << "boss 2 pays its bonus once";
    EXPECT_TRUE(thirdBody->activeSelf());

    // Boss 3: the last one reports one more completed path 2 s after its death.
    EXPECT_EQ(BaBossManager1::instance, &third) << "the bar follows the boss that came in";
    PassThrough(*this, "Sphere1", {2, 3, 0});
    EXPECT_TRUE(driver->isWin) << "the last boss's death wins the level at once";
    EXPECT_FALSE(driver->completed());
    Run(1.05f);
    EXPECT_EQ(relay.soBoss, 0);
    // The same bracketing for the path: 1.05 + 1.8 = 2.85 s after the last hit is short of 1 + 2 =
    // 3 s, and 0.3 s more goes beyond it.
    Run(1.8f);
    EXPECT_EQ(driver->numCompletePaths, 0);
    Run(0.3f);
    EXPECT_EQ(driver->numCompletePaths, 1);
    EXPECT_TRUE(driver->completed()) << "a one-path level is won";
    EXPECT_TRUE(driver->isWin);
    EXPECT_EQ(score->Number(), 60000) << "three bosses, three bonuses";

    // soBoss still goes down to -1, but no path is reported and no boss follows. The 3.5 s outlast
    // both the 3 s hand-over and the 2 s report.
    relay.ChangeBoss();
    Run(3.5f);
    EXPECT_EQ(relay.soBoss, -1);
    EXPECT_EQ(driver->numCompletePaths, 1) << "a fourth hand-over does nothing";
}

TEST_F(BossLife, LifeBarsShowTheirClassesCurrentBoss) {
    auto& canvas = engine->CreateObject("Canvas");
    auto& barObject = engine->CreateObject("Bar", &canvas);
    auto& image = barObject.AddComponent<platform::UIImage>();
    auto& lifeBar = barObject.AddComponent<bosses::BaHealthBoss1>();
    Step();
    EXPECT_FALSE(image.enabled()) << "nothing to show before its boss comes";
    BaBossManager1& boss = Boss<BaBossManager1>(4);
    Step(2);
    EXPECT_TRUE(image.enabled());
    EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
    // One of 4 lives is lost, so the fill is 3 / 4 = 0.75. hearth is read through the class
    // because it is static, while maxHearth belongs to the bar.
    PassThrough(*this, "Sphere1", {0, 3, 0});
    EXPECT_FLOAT_EQ(image.fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(bosses::BaHealthBoss1::hearth, 3.0f);
    EXPECT_FLOAT_EQ(lifeBar.maxHearth, 4.0f);
    engine->Destroy(&boss.gameObject());
    Step();
    BaBossManager1& next = Boss<BaBossManager1>(2, {1, 3, 0});
    // The new boss gets a frame with its full 2 lives before one is taken, so the bar measures
    // against 2 and no longer against the 4 of the boss before.
    Step();
    next.lives = 1;
    Step();
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f) << "the new boss: 1 of 2";
    // -1 of 2 would be a fill of -0.5, and the bar has to stop at 0. Contact bosses do reach such
    // values, since their lives have no lower bound.
    next.lives = -1;
    Step();
    EXPECT_FLOAT_EQ(image.fillAmount, 0.0f) << "past its last life the bar is empty, as drawn";
}

// The relay's two bars lie on the same spot: each shows only while its class has a boss, its
// frame too, so the frame of the one without a boss never hides the other's fill.
TEST_F(BossLife, TwoBarsOnOneSpotShowOnlyTheOneWhoseBossIsThere) {
    auto& canvas = engine->CreateObject("Canvas");
    auto bar = [&](const char* name, auto tag) -> std::pair<platform::UIImage*, platform::UIImage*> {
        auto& frame = engine->CreateObject(name, &canvas);
        auto& back = frame.AddComponent<platform::UIImage>();
        auto& fill = engine->CreateObject("Fill", &frame);
        auto& image = fill.AddComponent<platform::UIImage>();
        // The tag carries no data, only the bar class to add, so one lambda builds both bars. It
        // has to be taken by value: decltype of a reference parameter could not be asked for its
        // nested type.
        fill.AddComponent<typename decltype(tag)::type>();
        return {&back, &image};
    };
    auto [back1, fill1] = bar("Bar1", std::type_identity<bosses::BaHealthBoss1>{});
    auto [back2, fill2] = bar("Bar2", std::type_identity<bosses::BaHealthBoss2>{});
    BaBossManager1& first = Boss<BaBossManager1>(4, {-2, 3, 0});
    Step(2);
    first.lives = 2;
    Step();
    EXPECT_TRUE(back1->enabled() && fill1->enabled());
    EXPECT_FLOAT_EQ(fill1->fillAmount, 0.5f);
    EXPECT_FALSE(back2->enabled()) << "the second boss is not there: its frame goes too";
    EXPECT_FALSE(fill2->enabled());
    // The bosses change places within the same step, so the first bar must let go of its frame and
    // fill while the second takes over with 3 of 3.
    engine->Destroy(&first.gameObject());
    Boss<BaBossManager2>(3, {0, 4, 0});
    Step(2);
    EXPECT_FALSE(back1->enabled());
    EXPECT_TRUE(back2->enabled() && fill2->enabled());
    EXPECT_FLOAT_EQ(fill2->fillAmount, 1.0f);
}

TEST(BossLifeDisplay, LifeUpdateShowsOnePictureForEachBand) {
    platform::Engine engine({.echoLog = false});
    auto& o = engine.CreateObject("Lives");
    auto& image = o.AddComponent<platform::UIImage>();
    auto& display = o.AddComponent<bosses::HealthBossManager>();
    display.lives = {"l0", "l1", "l2", "l3", "l4", "l5"};
    display.liveImageDisplay = image.Self<platform::UIImage>();
    // Up to 4 the tested values pick the picture of the same number. Above that the pictures stand
    // for bands: 6 and 7 show l3, 8 and 9 show l4, 11 and 12 show l5. At 5 and 10 the picture is
    // left as it was.
    const std::pair<int, const char*> cases[] = {
        {0, "l0"}, {3, "l3"}, {4, "l4"}, {5, "unchanged"}, {6, "l3"}, {7, "l3"},
        {8, "l4"}, {9, "l4"}, {10, "unchanged"}, {11, "l5"}, {12, "l5"},
    };
    for (const auto& [life, shown] : cases) {
        SCOPED_TRACE(life);
        // The marker is set again before each call. Without it, life 5 would still show the l4 of
        // the case before, and an untouched picture could not be told from a chosen one.
        image.sprite = "unchanged";
        display.LifeUpdate(life);
        EXPECT_EQ(image.sprite, shown);
    }
}
