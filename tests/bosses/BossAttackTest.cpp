// Boss attacks: the stunned launcher and its timers, the projectiles' flights and ends, the
// beam's flicker, the firing scripts' times and offsets, and the goal counter.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bosses/Beam.h"
#include "bosses/Blockers.h"
#include "bosses/BossMoi.h"
#include "bosses/BossFixture.h"
#include "bosses/Cannon.h"
#include "bosses/Firing.h"
#include "bosses/HienBoss2Tay.h"
#include "bosses/Move.h"
#include "bosses/Projectiles.h"
#include "core/GameState.h"
#include "meta/GetCanonData.h"
#include "platform/AudioSource.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "shooting/BallShooter.h"
#include "shooting/UIEvent.h"

using bosstest::BossFixture;
using bosstest::kDt;
using bosstest::Vector3;

namespace {

// Tests build just the pieces they need, either the shipped launcher through Launcher() or a bare
// aiming point through Aim(), and then step the engine frame by frame. Objects whose components
// need settings are kept inactive until the settings are written.
struct Attack : BossFixture {
    // The shipped launcher at a point, with the Cannon on its touch area as a boss level puts it.
    bosses::Cannon& Launcher(Vector3 at = {0, -4.8f, 0}) {
        // Expectations instead of assertions, because gtest's ASSERT macros return void and cannot
        // stand in a function that returns a reference.
        EXPECT_NE(engine->Instantiate("Launcher", at), nullptr);
        auto* ui = shooting::UIEvent::instance;
        EXPECT_NE(ui, nullptr);
        auto& c = ui->gameObject().AddComponent<bosses::Cannon>();
        // Lets the Cannon run its first frame before the test looks at it. That frame already
        // counts towards the opening stun, so tests that count exact frames have to allow for it.
        Step();
        return c;
    }
    // A new engine for the next case of a table.
    void Fresh() {
        // The process-wide reset comes between the two fixture calls, so the new engine starts
        // from reset state instead of what the last case left in the statics. References and
        // pointers taken before this call belong to the old engine and must be fetched again.
        TearDown();
        platform::ProcessState::ResetAll();
        SetUp();
    }
    static shooting::BallShooter& Shooter() { return *shooting::BallShooter::instance; }
    // A thing with a tag and a collider, to hand to the launcher's contact.
    platform::Collider& Tagged(const std::string& tag) {
        auto& o = engine->CreateObject("Thing");
        o.SetTag(tag);
        // Well away from the launcher, so the contact under test is the one handed over by calling
        // OnTriggerEnter directly, not one the physics finds.
        o.transform().SetPosition({3, 3, 0});
        return o.AddComponent<platform::SphereCollider>();
    }
    // A bare touch area: where projectiles aim, with nothing to touch.
    void Aim(Vector3 at) {
        auto& o = engine->CreateObject("TouchArea");
        o.transform().SetPosition(at);
        o.AddComponent<shooting::UIEvent>();
    }
    template <class T>
    T& Projectile(Vector3 at, const std::function<void(T&)>& setup = {}) {
        auto& o = engine->CreateObject("Projectile");
        // The object stays inactive while the component is added and setup runs, so the component
        // comes to life with the values setup wrote and with its position in place.
        o.SetActive(false);
        o.transform().SetPosition(at);
        T& c = o.AddComponent<T>();
        if (setup) setup(c);
        o.SetActive(true);
        return c;
    }
    // Returns the play time that passed until the condition held, or nothing when the limit runs
    // out. The condition is tested before the first step, so one that holds already gives 0. A
    // limit of 3 allows 181 tests, one frame apart.
    std::optional<float> Until(const std::function<bool()>& holds, float limit = 30) {
        const float start = platform::Time::time();
        for (int i = 0; i < static_cast<int>(limit * 60) + 1; ++i) {
            if (holds()) return platform::Time::time() - start;
            Step();
        }
        return std::nullopt;
    }
};

// Rounds to the nearest frame. The float division can land just under a whole number, and
// truncating 149.999 would turn 2.5 s at 60 frames a second into 149 frames instead of 150.
int Frames(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }

}  // namespace

// Frozen, with words that say why and how long.
TEST_F(Attack, TheLauncherStartsUnableToFireForThreeSeconds) {
    bosses::Cannon& cannon = Launcher();
    EXPECT_FALSE(Shooter().canShoot);
    // The number is the remaining time rounded up: just under 3 s left reads 3, about 1.5 s left
    // reads 2, and the very last frame still reads 1.
    EXPECT_EQ(cannon.GetReadyText(), "Get ready! 3");
    platform::GameObject* sign = engine->Find("GetReady");
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->activeInHierarchy());
    ASSERT_NE(engine->Find("StunFrost"), nullptr);
    EXPECT_TRUE(engine->Find("StunFrost")->activeSelf()) << "frost on the launcher";
    Step(Frames(1.5f));
    EXPECT_EQ(cannon.GetReadyText(), "Get ready! 2");
    // Stops one frame short of the end. Launcher() has already used a frame, so at 60 frames a
    // second this makes 1 + 90 + 88 = 179 of the 180 frames, and the two steps further down carry
    // it past the limit.
    Step(Frames(3) - 2 - Frames(1.5f));
    EXPECT_FALSE(Shooter().canShoot);
    EXPECT_EQ(cannon.GetReadyText(), "Get ready! 1");
    Step(2);
    EXPECT_TRUE(Shooter().canShoot);
    EXPECT_EQ(cannon.GetReadyText(), "");
    EXPECT_FALSE(sign->activeSelf()) << "gone once the launcher may fire";
    cannon.OnTriggerEnter(Tagged("Ball1"));
    Step();
    EXPECT_EQ(cannon.GetReadyText(), "") << "a later stun is frost only";
}

// A later hit neither cancels nor extends an earlier one. With a laser at 0 s, due to end at 4 s,
// and a Ball at 1 s, due to end at 2 s, the launcher is free at 2 s although the laser's timer has
// not run out yet.
TEST_F(Attack, EachHitStartsItsOwnTimersAndTheEarliestReEnableEndsTheStun) {
    struct Hit {
        const char* tag;
        float at;  // seconds after the first hit
    };
    struct Case {
        const char* what;
        std::vector<Hit> hits;
        float firesAgain;  // seconds after the first hit
    };
    const Case cases[] = {
        {"a Ball blocks for 1 s", {{"Ball", 0}}, 1},
        {"a Ball1 blocks for 2.5 s", {{"Ball1", 0}}, 2.5f},
        {"a BallLaser blocks for 4 s", {{"BallLaser", 0}}, 4},
        {"two Ball1 hits 1 s apart: the first one's timer frees it", {{"Ball1", 0}, {"Ball1", 1}}, 2.5f},
        {"a laser, then a Ball a second later: free at 2 s", {{"BallLaser", 0}, {"Ball", 1}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        bosses::Cannon& cannon = Launcher();
        // The opening stun lasts 3 s and blocks firing in the same way as a hit, so it has to be
        // over before the first hit or it would blur the measured times.
        Run(3.1f);  // past the opening stun
        ASSERT_TRUE(Shooter().canShoot);
        int frame = 0;
        size_t next = 0;
        std::optional<int> freed;
        // Hits are delivered before the step of their frame, and the frame number is raised after
        // it. A hit at frame 0 that blocks for 1 s must therefore free the launcher at exactly
        // frame 60. The loop goes on to 6 s, beyond the longest timer, so timers that end late
        // have also had their turn.
        while (frame <= Frames(6)) {
            while (next < c.hits.size() && Frames(c.hits[next].at) == frame) {
                cannon.OnTriggerEnter(Tagged(c.hits[next].tag));
                EXPECT_FALSE(Shooter().canShoot);
                ++next;
            }
            Step();
            ++frame;
            // Keeps the first frame at which firing is possible again; later frames must not
            // overwrite it.
            if (!freed && Shooter().canShoot) freed = frame;
        }
        ASSERT_TRUE(freed.has_value());
        EXPECT_EQ(*freed, Frames(c.firesAgain));
        EXPECT_FLOAT_EQ(cannon.StunLeft(), 0) << "a launcher that may fire has no stun left, whatever is pending";
    }
}

TEST_F(Attack, ABallHitSlowsTheShotsForTwoAndAHalfSecondsThenRestoresTheStartingSpeed) {
    bosses::Cannon& cannon = Launcher();
    Run(3.1f);
    Shooter().tocBan = 0.8f;  // changed after the start: the hit must not bring this back
    cannon.OnTriggerEnter(Tagged("Ball"));
    EXPECT_FLOAT_EQ(Shooter().tocBan, 0.3f);
    // One frame before the slowdown ends. A Ball's stun lasts 1 s and its slowdown 2.5 s, so by
    // now the launcher may fire again while its shots are still slow.
    Step(Frames(2.5f) - 1);
    EXPECT_FLOAT_EQ(Shooter().tocBan, 0.3f);
    EXPECT_TRUE(Shooter().canShoot);
    Step();
    EXPECT_FLOAT_EQ(Shooter().tocBan, 1.0f);
}

TEST_F(Attack, AnUnknownTagNeitherStunsNorSounds) {
    bosses::Cannon& cannon = Launcher();
    Run(3.1f);
    // Counted after the opening stun, so a sound played before this point does not enter the
    // comparison.
    const int before = Plays(meta::Sound::Others::cannonxuathien);
    cannon.OnTriggerEnter(Tagged("BallThuong"));
    EXPECT_TRUE(Shooter().canShoot);
    EXPECT_EQ(Plays(meta::Sound::Others::cannonxuathien), before);
    cannon.OnTriggerEnter(Tagged("BallLaser"));
    EXPECT_FALSE(Shooter().canShoot);
    EXPECT_EQ(Plays(meta::Sound::Others::cannonxuathien), before + 1);
}

TEST_F(Attack, AStunnedLauncherLooksFrozenAndShiversUntilItMayFireAgain) {
    bosses::Cannon& cannon = Launcher();
    Run(3.1f);
    auto* body = Shooter().skeletonAnimation->GetComponent<platform::SpriteRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->color.r, 1);
    // Set after the launcher has started but before the hit, which shows that the index is read
    // when the stun begins: 2 here selects the animation dongbang2.
    meta::GetCanonData::i = 2;
    cannon.OnTriggerEnter(Tagged("Ball1"));
    EXPECT_EQ(Shooter().skeletonAnimation->currentAnimation(1), "dongbang2");
    Step(7);
    EXPECT_LT(body->color.r, 0.9f);
    EXPECT_NE(body->transform().localPosition().x, 0);
    // The frost is a sibling of the body under the same parent, not its child, so the sideways
    // shiver of the body does not carry over to it.
    auto* frost = body->gameObject().parent()->transform().Find("StunFrost");
    ASSERT_NE(frost, nullptr);
    EXPECT_TRUE(frost->gameObject().activeSelf());
    auto* crust = frost->gameObject().GetComponent<platform::SpriteRenderer>();
    ASSERT_NE(crust, nullptr);
    EXPECT_EQ(crust->sprite, "launcher_frost");
    EXPECT_EQ(crust->look.frame, "") << "nothing repaints the crust as something else";
    EXPECT_GT(crust->sortingOrder, body->sortingOrder);
    Run(2.5f);
    EXPECT_TRUE(Shooter().canShoot);
    EXPECT_FLOAT_EQ(body->color.r, 1);
    // Compared exactly: the body has to be put back to its resting place, not left at whatever
    // small offset the last shiver gave it.
    EXPECT_EQ(body->transform().localPosition().x, 0);
    EXPECT_FALSE(frost->gameObject().activeSelf());
}

// Its timers run on the launcher; a launcher put away mid-stun loses them, and must not come
// back unable to fire.
TEST_F(Attack, ALauncherPutAwayWhileStunnedComesBackAbleToFire) {
    bosses::Cannon& cannon = Launcher();
    Run(3.1f);
    cannon.OnTriggerEnter(Tagged("Ball"));
    // Ten frames is far less than the 1 s stun and the 2.5 s slowdown, so both are still pending
    // when the object is switched off.
    Step(10);
    cannon.gameObject().SetActive(false);
    Step();
    // Checked while the touch area is still inactive: being switched off is what frees the
    // launcher and restores its speed, without waiting for the return.
    EXPECT_TRUE(Shooter().canShoot);
    EXPECT_FLOAT_EQ(Shooter().tocBan, 1.0f);
    cannon.gameObject().SetActive(true);
    // Longer than both timers of the hit, so a leftover timer or a new stun on return would have
    // had time to show.
    Run(5);
    EXPECT_TRUE(Shooter().canShoot);
}

TEST_F(Attack, AProjectileThatTouchesTheLauncherStunsItAndLeavesItsMark) {
    Launcher({0, -4, 0});
    Run(3.1f);
    auto* shot = engine->Instantiate("BossShot", {0, 0, 0});
    ASSERT_NE(shot, nullptr);
    auto hit = Until([&] { return !Shooter().canShoot; }, 3);
    ASSERT_TRUE(hit.has_value());
    EXPECT_GT(*hit, 1.5f);  // 4 units at 2 a second, less the two colliders' reach
    // Gives the shot's removal a frame to take effect before it is counted.
    Step();
    EXPECT_EQ(Count("BossShot"), 0);
}

TEST_F(Attack, StraightShotsArriveAtTheLauncherHeightAndGoThere) {
    Aim({0, -4, 0});
    auto& ball = Projectile<bosses::Ball>({0, 0, 0});
    // 4 units at speed 2 take 2 s, or 120 frames at 60 a second. After 118 the ball must still be
    // above the launcher's height, and after 121 it must be gone.
    Step(Frames(2) - 2);
    ASSERT_EQ(Count("Projectile"), 1);
    EXPECT_GT(ball.transform().position().y, -4);
    Step(3);
    EXPECT_EQ(Count("Projectile"), 0);
}

TEST_F(Attack, FlightSpeedsFollowTheKind) {
    // The bringer is not handed to any projectile. Ball1 and BallThuong find its speed by
    // themselves, while the other three kinds keep fixed speeds whatever it is set to.
    auto& h = engine->CreateObject("Bringer").AddComponent<bosses::HienBoss2Tay>();
    h.speed = 1.5f;
    Aim({0, -4, 0});
    EXPECT_FLOAT_EQ(Projectile<bosses::Ball>({0, 0, 0}).FlightSpeed(), 2);
    EXPECT_FLOAT_EQ(Projectile<bosses::BallSprite>({0, 0, 0}).FlightSpeed(), 2);
    EXPECT_FLOAT_EQ(Projectile<bosses::BallLaser>({0, 0, 0}).FlightSpeed(), 10);
    EXPECT_FLOAT_EQ(Projectile<bosses::Ball1>({0, 0, 0}).FlightSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(Projectile<bosses::BallThuong>({0, 0, 0}).FlightSpeed(), 1.5f);
}

TEST_F(Attack, ACurvingShotLeansLeftWhileHighAndBackBelowTheTurn) {
    auto& h = engine->CreateObject("Bringer").AddComponent<bosses::HienBoss2Tay>();
    h.speed = 2;
    Aim({0, -4, 0});
    auto& shot = Projectile<bosses::BallParabolPhai>({0, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(shot.k, -2);  // halfway between the boss and the launcher
    float last = shot.i;
    bool turned = false;
    for (int f = 0; f < 200 && Count("Projectile") == 1; ++f) {
        // Taken before the step, because the shot chooses its lean from the height it has when the
        // frame begins. Read afterwards, the frame that crosses the turn would be given the wrong
        // sign.
        const bool above = shot.transform().position().y > shot.k;
        Step();
        // The shot may have ended in this step, and its reference must not be read once the object
        // is gone.
        if (Count("Projectile") == 0) break;
        EXPECT_NEAR(shot.i - last, above ? -0.05f : 0.05f, 1e-4f) << "frame " << f;
        turned = turned || !above;
        last = shot.i;
    }
    // Without this the loop could pass on a shot that ended before the turn, leaving the lean back
    // untested.
    EXPECT_TRUE(turned);
}

TEST_F(Attack, ASkullGoesOnTheFirstFrameItIsLevelWithTheLauncher) {
    Aim({0, -4, 0});
    auto& skull = Projectile<bosses::BallSkullPhai1>({0.5f, 0, 0});
    bool gone = false;
    for (int f = 0; f < 600 && !gone; ++f) {
        Vector3 before = skull.transform().position();
        Step();
        // Whether the skull still exists is settled before its position is read. As long as it
        // exists it must be above -4, so a removal even one frame late fails the test.
        gone = Count("Projectile") == 0;
        if (!gone) {
            EXPECT_GT(skull.transform().position().y, -4) << "frame " << f << " from y " << before.y;
        }
    }
    EXPECT_TRUE(gone);
}

TEST_F(Attack, TheBeamFlickersOnThenBurnsThenRestsAndFlashesWithSoundAfter) {
    auto& o = engine->CreateObject("Laser");
    o.SetActive(false);
    auto& child = engine->CreateObject("Beam", &o);
    // The scale is neither 1 nor the same in x and y, so the checks can tell a width that
    // multiplies the object's own x scale (0.7 gives 1.4) from one that replaces it or spreads to
    // y.
    child.transform().SetLocalScale({2, 5, 2});
    auto& audio = o.AddComponent<platform::AudioSource>();
    audio.playOnAwake = false;
    audio.clip = sound->otherClips[0];
    auto& beam = o.AddComponent<bosses::Beam>();
    o.SetActive(true);
    struct Sample {
        float t;
        float width;  // 0: hidden
    };
    // The samples lie about 0.05 s away from the switches, so a frame of drift does not change a
    // reading. The first burst goes 0.7 then full; the burst after the rest begins with an extra
    // 0.3 flash.
    const Sample samples[] = {{0.05f, 0},  {0.15f, 0.7f}, {0.25f, 0},   {0.35f, 1},   {3.35f, 1}, {3.45f, 0},
                              {5.25f, 0},  {5.35f, 0.3f}, {5.45f, 0},   {5.55f, 0.7f}, {5.65f, 0}, {5.75f, 1}};
    auto plays = [&] {
        int n = 0;
        for (const auto& e : engine->audio().log())
            if (e.kind == platform::AudioEvent::Kind::Play && e.clip == audio.clip) ++n;
        return n;
    };
    // Carried on from sample to sample and never set back, so the times in the table must be in
    // ascending order.
    int frame = 0;
    for (const auto& s : samples) {
        while (frame < Frames(s.t)) Step(), ++frame;
        SCOPED_TRACE(s.t);
        EXPECT_FLOAT_EQ(beam.width(), s.width);
        EXPECT_EQ(child.activeSelf(), s.width > 0);
        if (s.width > 0) {
            EXPECT_FLOAT_EQ(child.transform().localScale().x, 2 * s.width);
        }
        EXPECT_EQ(child.transform().localScale().y, 5);
        EXPECT_EQ(plays(), s.t < 5.3f ? 0 : 1) << "only later bursts start with the thin flash and the sound";
    }
}

TEST_F(Attack, FiringScriptsShootAtTheirTimes) {
    struct Case {
        const char* what;
        std::function<bosses::FiringScript&(Attack&)> make;
        std::vector<float> shots;  // seconds after start
    };
    const Case cases[] = {
        {"SpriteBan: 4 s, then every 11 s",
         [](Attack& t) -> bosses::FiringScript& {
             auto& o = t.engine->CreateObject("Shooter");
             o.SetActive(false);
             auto& s = o.AddComponent<bosses::SpriteBan>();
             s.ballBoss = {"BossShot"};
             o.SetActive(true);
             return s;
         },
         {4, 15, 26}},
        {"BanOGIua with 1.5: 1.9 s, then every 3.4 s",
         [](Attack& t) -> bosses::FiringScript& {
             auto& o = t.engine->CreateObject("Shooter");
             o.SetActive(false);
             o.AddComponent<platform::SkeletonAnimation>();
             auto& s = o.AddComponent<bosses::BanOGIua>();
             s.ballBoss = {"BossShot"};
             // Acts as a pause in seconds, not a length: a later shot comes this pause plus the
             // first delay after the one before it, 1.5 + 1.9 = 3.4 s. Ban below follows the same
             // sum, 2 + 0.5 = 2.5 s.
             s.distance = 1.5f;
             o.SetActive(true);
             return s;
         },
         {1.9f, 5.3f, 8.7f}},
        {"Ban with 2: 0.5 s, then every 2.5 s",
         [](Attack& t) -> bosses::FiringScript& {
             auto& o = t.engine->CreateObject("Shooter");
             o.SetActive(false);
             o.AddComponent<platform::SkeletonAnimation>();
             auto& s = o.AddComponent<bosses::Ban>();
             s.ballBoss = {"BossShot"};
             s.distance = 2;
             o.SetActive(true);
             return s;
         },
         {0.5f, 3, 5.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Fresh() removed the aiming point together with the old engine, so it is placed again
        // before the script is built.
        Aim({0, -4, 0});
        bosses::FiringScript& script = c.make(*this);
        std::vector<float> times;
        int seen = 0;
        // Runs half a second past the last expected shot, which catches a late one but stops
        // before the next is due.
        for (int f = 1; f <= Frames(c.shots.back() + 0.5f); ++f) {
            Step();
            if (script.shots() > seen) times.push_back(static_cast<float>(f) * kDt), seen = script.shots();
        }
        ASSERT_EQ(times.size(), c.shots.size());
        for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.shots[i], 1.5f * kDt) << "shot " << i;
    }
}

TEST_F(Attack, SideShotsPickTheirAnimationAndOffsetWhenTheyStart) {
    struct Case {
        float bossX;
        const char* animation;
        Vector3 offset;
    };
    // The side comes from the boss's x compared with the aiming point's x of 0. The two offsets
    // are not mirror images: 0.5 to the right but 0.6 to the left.
    const Case cases[] = {
        {0, "shootp", {0.5f, -0.3f, -5}},  // straight above the launcher counts as right
        {-1, "shoott", {-0.6f, -0.3f, -5}},
        {1.5f, "shootp", {0.5f, -0.3f, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bossX);
        Fresh();
        Aim({0, -4, 0});
        auto& o = engine->CreateObject("Boss");
        o.SetActive(false);
        o.transform().SetPosition({c.bossX, 3, 0});
        auto& skeleton = o.AddComponent<platform::SkeletonAnimation>();
        auto& s = o.AddComponent<bosses::Ban1>();
        s.ballBoss = {"BossHit"};  // stays where it is put
        // Long enough to keep a second shot out of the test, which lasts about 5.6 s; another
        // BossHit would upset the counts.
        s.distance = 10;
        o.SetActive(true);
        Step();
        EXPECT_EQ(skeleton.currentAnimation(1), c.animation);
        Run(0.5f);
        auto* shot = engine->Find("BossHit");
        ASSERT_NE(shot, nullptr);
        Vector3 from = shot->transform().position() - o.transform().position();
        EXPECT_NEAR(from.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(from.y, c.offset.y, 1e-4f);
        EXPECT_NEAR(from.z, c.offset.z, 1e-4f);
        // The shot leaves at about 0.5 s, so its end is due at 5.5 s. The two counts bracket that:
        // at about 5.42 s it is still there, at about 5.57 s it is gone.
        Run(4.9f);
        EXPECT_EQ(Count("BossHit"), 1);
        Run(0.15f);
        EXPECT_EQ(Count("BossHit"), 0) << "gone 5 s after it was fired";
    }
}

TEST_F(Attack, PlainSideShotsLastFiveSecondsOnTheLeftAndFourOnTheRight) {
    struct Case {
        float bossX;
        float lasts;
    };
    for (const Case c : {Case{-1, 5}, Case{1, 4}}) {
        SCOPED_TRACE(c.bossX);
        Fresh();
        Aim({0, -4, 0});
        auto& o = engine->CreateObject("Boss");
        o.SetActive(false);
        o.transform().SetPosition({c.bossX, 3, 0});
        o.AddComponent<platform::SkeletonAnimation>();
        auto& s = o.AddComponent<bosses::BanThuong>();
        // Both sides use the same template, so the counting below works for either one and the
        // difference in lifetime can only come from the script.
        s.ballBossTrai = {"BossHit"};
        s.ballBossPhai = {"BossHit"};
        s.distance = 20;
        o.SetActive(true);
        ASSERT_EQ(bosses::BanThuong::instance, &s) << "the curving shots read its boss";
        auto fired = Until([&] { return Count("BossHit") == 1; }, 1);
        ASSERT_TRUE(fired.has_value());
        auto gone = Until([&] { return Count("BossHit") == 0; }, 6);
        ASSERT_TRUE(gone.has_value());
        EXPECT_NEAR(*gone, c.lasts, 2 * kDt);
    }
}

TEST_F(Attack, TwoVolleysThenALaserWhileTheGlideHoldsStill) {
    Aim({0, -4, 0});
    auto& glider = engine->CreateObject("Glider");
    glider.SetActive(false);
    auto& glide = glider.AddComponent<bosses::MoveLaser>();
    glider.SetActive(true);
    auto& o = engine->CreateObject("Boss");
    o.SetActive(false);
    o.transform().SetPosition({0, 0, 0});
    o.AddComponent<platform::SkeletonAnimation>();
    auto& s = o.AddComponent<bosses::BanOTren3>();
    s.ballBossTrai = s.ballBossPhai = s.ballLaser = s.BanBallLaser = {"BossHit"};
    // A volley is followed by a pause of twice this value. The right shot at 3.4 s plus 1 s, plus
    // the 0.1 s before a left shot, gives 4.5 s; the second right shot at 7.8 s plus 1 s gives the
    // laser charge at 8.8 s.
    s.distance = 0.5f;
    s.maxcount = 2;
    o.SetActive(true);
    Step();
    // Written after the first frame, so a value the glide sets when it starts cannot replace it.
    // The firing script is not given the glide either; it has to find it to stop it.
    glide.speed = 1;
    // Volleys: left at 0.1 s, right 3.3 s later, then twice the distance; the laser charge
    // starts at 8.8 s, the beam and its muzzle come at 10.1 s, the glide resumes at 10.6 s.
    const float expected[] = {0.1f, 3.4f, 4.5f, 7.8f, 10.1f, 10.1f};
    std::vector<float> times;
    std::optional<float> stopped, resumed;
    int seen = 0;
    // Starts at 2 because one frame has already been stepped above; otherwise the recorded times
    // would be a frame early.
    for (int f = 2; f <= Frames(11); ++f) {
        Step();
        const float t = static_cast<float>(f) * kDt;
        // Adds one time for each new shot, even when several come in the same frame: the beam and
        // its muzzle both appear at 10.1 s and must give two entries.
        for (; seen < s.shots(); ++seen) times.push_back(t);
        if (!stopped && glide.speed == 0) stopped = t;
        // Looked for only after the stop, because the speed is also 1 before the glide has been
        // halted.
        if (stopped && !resumed && glide.speed == 1) resumed = t;
    }
    ASSERT_EQ(times.size(), std::size(expected));
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 2 * kDt) << "shot " << i;
    EXPECT_EQ(s.count, 0) << "the laser starts the count again";
    ASSERT_TRUE(stopped && resumed);
    EXPECT_NEAR(*stopped, 8.8f, 2 * kDt);
    EXPECT_NEAR(*resumed, 10.6f, 2 * kDt);
}

// A volley's left shot can be gone (on the launcher, or shot down) before the right one
// follows: the volley carries on without touching it.
TEST_F(Attack, AVolleyGoesOnWhenItsFirstShotIsAlreadyGone) {
    Aim({0, -4, 0});
    auto& o = engine->CreateObject("Boss");
    o.SetActive(false);
    o.AddComponent<platform::SkeletonAnimation>();
    auto& s = o.AddComponent<bosses::BanOTren3>();
    s.ballBossTrai = s.ballBossPhai = {"BossHit"};
    s.distance = 0.5f;
    s.maxcount = 2;
    o.SetActive(true);
    // The left shot comes at 0.1 s and the right one at 3.4 s, so after 1 s just the left one is
    // out and can be taken away.
    for (int f = 0; f < Frames(1); ++f) Step();
    ASSERT_EQ(Count("BossHit"), 1);
    for (auto* shot : engine->AllObjects())
        if (shot->name() == "BossHit") engine->Destroy(shot);
    for (int f = 0; f < Frames(2.6f); ++f) Step();
    // A Ref turns false once its object is destroyed, so it can still be asked at the end.
    // Counting by name would not do, because the next volley's left shot comes at 4.5 s under the
    // same name.
    platform::Ref<platform::GameObject> right;
    for (auto* shot : engine->AllObjects())
        if (shot->name() == "BossHit") right = shot->Self();
    ASSERT_TRUE(right) << "the right shot follows";
    EXPECT_EQ(s.count, 1);
    // It came at 3.4 s and is taken down 5 s later.
    for (int f = 0; f < Frames(4.6f); ++f) Step();
    EXPECT_TRUE(right);
    for (int f = 0; f < Frames(0.4f); ++f) Step();
    EXPECT_FALSE(right);
}

TEST_F(Attack, AFiringScriptStopsWithItsObjectOrWhenDisabled) {
    Aim({0, -4, 0});
    auto make = [&] {
        auto& o = engine->CreateObject("Shooter");
        o.SetActive(false);
        auto& s = o.AddComponent<bosses::SpriteBan>();
        s.ballBoss = {"BossHit"};
        o.SetActive(true);
        return &s;
    };
    auto* disabled = make();
    auto* hidden = make();
    auto* kept = make();
    // Just past the first shot at 4 s, so all three scripts have fired once. The 11 s that follow
    // reach 15.1 s, past the second shot at 15 s, which only the script left running may fire.
    Run(4.1f);
    EXPECT_EQ(Count("BossHit"), 3);
    disabled->SetEnabled(false);
    hidden->gameObject().SetActive(false);
    Run(11);
    EXPECT_EQ(kept->shots(), 2);
    EXPECT_EQ(disabled->shots(), 1);
    EXPECT_EQ(hidden->shots(), 1);
}

// A boss level lives in play time: while a dialog or a full-screen video holds the level,
// no boss walks or fires, no shot flies, no stun or lifetime runs out and no blocker comes;
// afterwards each goes on from where it stood.
TEST_F(Attack, NothingOfABossLevelAdvancesWhileTheLevelIsHeld) {
    struct Holder {
        const char* what;
        void (*hold)(bool);
    };
    const Holder holders[] = {
        {"a dialog", [](bool on) { core::GameState::pauseGame = on; }},
        {"a full-screen video", [](bool on) { core::GameState::videosShowing = on ? 1 : 0; }},
    };
    using Reading = std::function<float()>;
    // make builds one piece in a fresh engine and returns a reading, a single number that tells
    // whether the piece has moved on. A new entry needs a number that would change within 3 s of
    // play, both during the hold and after it.
    struct Thing {
        const char* what;
        std::function<Reading(Attack&)> make;
    };
    const Thing things[] = {
        {"a walking boss",
         [](Attack& t) -> Reading {
             auto& a = t.engine->CreateObject("A");
             a.transform().SetPosition({0, 3, 0});
             auto& b = t.engine->CreateObject("B");
             b.transform().SetPosition({2, 3, 0});
             auto& o = t.engine->CreateObject("Walker");
             o.SetActive(false);
             o.AddComponent<platform::SkeletonAnimation>();
             auto& m = o.AddComponent<bosses::Move>();
             m.A = a.Self();
             m.B = b.Self();
             m.speed = 1;
             m.currentPos = a.Self();
             o.SetActive(true);
             return [&o] { return o.transform().position().x; };
         }},
        {"a firing script",
         [](Attack& t) -> Reading {
             t.Aim({0, -4, 0});
             auto& o = t.engine->CreateObject("Shooter");
             o.SetActive(false);
             o.AddComponent<platform::SkeletonAnimation>();
             auto& s = o.AddComponent<bosses::Ban>();
             s.ballBoss = {"BossShot"};
             // Shots come at 0.5 s and 3 s, so the reading is 1 when the hold begins at 2 s and
             // becomes 2 once play goes on. A script that ignored the hold would reach 2 during
             // it.
             s.distance = 2;
             o.SetActive(true);
             return [&s] { return static_cast<float>(s.shots()); };
         }},
        {"a shot in flight",
         [](Attack& t) -> Reading {
             t.Aim({0, -4, 0});
             platform::Ref<platform::GameObject> shot = t.Projectile<bosses::Ball>({0, 4, 0}).gameObject().Self();
             // The flight of 8 units at speed 2 takes 4 s, so the ball is about halfway when the
             // hold begins and gone by the last reading. The -99 then stands for a shot that has
             // ended and differs from any height on its way.
             return [shot] { return shot ? shot->transform().position().y : -99.0f; };
         }},
        {"the launcher's opening stun",
         [](Attack& t) -> Reading {
             bosses::Cannon& c = t.Launcher();
             return [&c] { return c.StunLeft(); };
         }},
        {"a shot's lifetime",
         [](Attack& t) -> Reading {
             auto& o = t.engine->CreateObject("Shot");
             o.AddComponent<platform::SpriteRenderer>().sprite = "boss_shot";
             // At 2 s, half a second of life is left. Were it to run on during the 3 s hold, the
             // object would vanish and the reading would drop to 0.
             core::GameState::DestroyAfterPlaying(o, 2.5f);
             platform::Ref<platform::GameObject> r = o.Self();
             return [r] { return r ? 1.0f : 0.0f; };
         }},
        {"a blocker spawner",
         [](Attack& t) -> Reading {
             auto& o = t.engine->CreateObject("Spawner");
             o.SetActive(false);
             auto& s = o.AddComponent<bosses::ConChanBossBan>();
             s.VatChan = s.VatChanBoomp = {"BossHit"};
             s.ThoiGianHien = 1;
             o.SetActive(true);
             return [&s] { return static_cast<float>(s.spawned()); };
         }},
    };
    for (const auto& h : holders)
        for (const auto& c : things) {
            SCOPED_TRACE(std::string(c.what) + " under " + h.what);
            Fresh();
            Reading read = c.make(*this);
            Run(2);
            h.hold(true);
            // The value to compare with is taken after one held frame, so a change still falling
            // into the frame where the hold begins is not counted against it.
            Step();
            const float held = read();
            Run(3);
            EXPECT_FLOAT_EQ(read(), held) << "it stands while the level is held";
            // Also needed before the next round, because these flags are static and do not belong
            // to the engine that Fresh() replaces.
            h.hold(false);
            Run(3);
            EXPECT_NE(read(), held) << "and goes on afterwards";
        }
}
