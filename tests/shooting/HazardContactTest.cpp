// Boss strikes, the hammer, obstacles and projectiles meeting marbles, and the time bomb's
// countdown. Strikes are small tagged objects with a SphereCollider; most tests hand them
// to the dispatch directly, one lets the physics deliver the contacts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chain/MatchFixture.h"
#include "core/GameState.h"
#include "meta/Sound.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "shooting/BombTime.h"
#include "shooting/HazardContact.h"
#include "support/Harness.h"

using chain::Sphere;
using chaintest::kDt;
using core::GameState;
using shooting::HazardContact;
using Status = Sphere::Status;
using Type = Sphere::Type;

namespace {

// Adds to the match fixture what hazard contacts touch: ice and shadow art, the sound player and
// an audio log the tests read back. The helpers build strikes and single balls and turn results
// into strings that compare directly.
struct HazardTest : chaintest::MatchFixture {
    meta::Sound* sound = nullptr;

    void SetUp() override {
        MatchFixture::SetUp();
        mono->iceCover = {"IceCover"};
        mono->ballShadow = {"BallShadow"};
        // One picture per layer count, so a ball with n layers shows entry n - 1: one layer gives
        // ice_1, four give ice_4.
        mono->iceCoverSprites = {"ice_1", "ice_2", "ice_3", "ice_4"};
        sound = engine->Instantiate("SoundPlayer")->GetComponent<meta::Sound>();
        // The sound player gets its first frame before the log is cleared, so nothing played
        // during set-up shows up in a test's first Sounds() call.
        engine->Step(kDt);
        engine->audio().ClearLog();
    }

    // Each call makes a new object that stays in the scene unless a contact removes it. The
    // collider is returned because that is what OnEnter takes; its gameObject() leads back to the
    // tagged object.
    platform::Collider& Strike(const std::string& tag, platform::Vector3 at = {0, 5, 0}) {
        auto& o = engine->CreateObject("Strike " + tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        return o.AddComponent<platform::SphereCollider>();
    }

    // Effect clips played since the last call, by name.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const auto& e : engine->audio().log())
            if (e.kind == platform::AudioEvent::Kind::Play && e.source == "Effects") out.push_back(e.clip);
        // Reading empties the log, including entries filtered out above. Tests therefore also call
        // Sounds() and ignore the result, to drop the noise of their preparation.
        engine->audio().ClearLog();
        return out;
    }
    // The enum value indexes the clip table, so expectations follow the configured clip names
    // instead of repeating them.
    std::string Clip(meta::Sound::Others o) const { return sound->otherClips[static_cast<size_t>(o)]; }

    // One still ball of the given kind, on the path.
    Sphere* StillBall(const std::string& kind, float x = 5.0f) {
        auto seg = AddSegment({kind}, x);
        Settle(seg, 0.0f);
        return seg[0];
    }

    static std::string Look(Sphere& s) { return s.GetComponent<platform::SpriteRenderer>()->sprite; }
    static std::string CoverLook(Sphere& s) {
        platform::GameObject* ice = s.iceCover.get();
        // A ball without a cover gives an empty string, so a missing cover fails a comparison
        // instead of dereferencing null.
        return ice ? ice->GetComponent<platform::SpriteRenderer>()->sprite : "";
    }
};

TEST_F(HazardTest, BulletAndThunderAddOneIceLayerPerStrikeUpToFour) {
    for (const char* tag : {"Bullet", "thunder"}) {
        SCOPED_TRACE(tag);
        Sphere* ball = StillBall("Sphere2");
        // A shot in flight meanwhile: strikes on chain balls must leave its flight open.
        Fire("Sphere1", {-5, -3, 0}, {0, -1, 0});
        // The same strike object serves all five contacts: hitting a chain ball does not use it
        // up.
        auto& strike = Strike(tag);
        for (int layers = 1; layers <= 4; ++layers) {
            EXPECT_TRUE(HazardContact::OnEnter(*ball, strike));
            // One row per contact: the no-ice row must not fall through to the iced one.
            EXPECT_EQ(ball->iceLayer, layers);
            EXPECT_EQ(CoverLook(*ball), "ice_" + std::to_string(layers));
            EXPECT_EQ(Sounds(), std::vector<std::string>{Clip(meta::Sound::Others::ChangeColor)});
        }
        // The fifth contact finds the ball at the limit, so the count must stay at 4 and the log
        // empty.
        HazardContact::OnEnter(*ball, strike);
        EXPECT_EQ(ball->iceLayer, 4);
        EXPECT_TRUE(Sounds().empty()) << "a fifth strike plays nothing";
        // The single Flying entry belongs to the shot fired above. Had a strike closed a flight,
        // only Normal would be left.
        EXPECT_EQ(GameState::states, (std::vector<GameState::State>{GameState::State::Normal, GameState::State::Flying}));
        // A shot still thins the ice layer by layer, showing the picture for the count left.
        ball->BreakIce();
        EXPECT_EQ(CoverLook(*ball), "ice_3");
        // Empties the chain and resets the state list so the second tag starts from the same
        // point; a leftover Flying entry would break the exact comparison above.
        ctrl->spheres.clear();
        GameState::Init();
    }
}

TEST_F(HazardTest, FreezingSkipsGhostsShotsAndGivesAPusherLayersWithoutACover) {
    Sphere* ghost = StillBall("Ghost", 6.0f);
    EXPECT_FALSE(HazardContact::OnEnter(*ghost, Strike("Bullet")));
    EXPECT_FALSE(HazardContact::OnEnter(*ghost, Strike("thunder")));
    EXPECT_EQ(ghost->iceLayer, 0);

    Sphere* pusher = StillBall("Pusher", 3.0f);
    EXPECT_TRUE(HazardContact::OnEnter(*pusher, Strike("Bullet")));
    EXPECT_EQ(pusher->iceLayer, 1);
    // The layer counts although no cover object exists, so code that handles an iced ball can't
    // assume iceCover is set.
    EXPECT_EQ(pusher->iceCover.get(), nullptr);
    // The log has not been read since set-up, so this one sound is the pusher's and also shows
    // that both ghost contacts were silent.
    EXPECT_EQ(Sounds().size(), 1u);

    Sphere* shot = Fire("Sphere1", {0, -3, 0}, {0, -1, 0});
    EXPECT_FALSE(HazardContact::OnEnter(*shot, Strike("Bullet")));
    EXPECT_EQ(shot->iceLayer, 0);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(HazardTest, XoabangThawsEveryLayerAndLeavesUnicedBallsAlone) {
    Sphere* plain = StillBall("Sphere1", 7.0f);
    Sphere* iced = StillBall("Sphere3", 4.0f);
    auto& bullet = Strike("Bullet");
    for (int i = 0; i < 3; ++i) HazardContact::OnEnter(*iced, bullet);
    // A separate reference, taken before the thaw, lets the test watch the cover object itself,
    // whatever the ball does with its own field.
    platform::Ref<platform::GameObject> cover = iced->iceCover;
    ASSERT_NE(cover.get(), nullptr);
    Sounds();

    auto& thaw = Strike("xoabang");
    EXPECT_FALSE(HazardContact::OnEnter(*plain, thaw));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(HazardContact::OnEnter(*iced, thaw));
    // One contact takes the count from 3 straight to 0, unlike a shot, which removes a single
    // layer.
    EXPECT_EQ(iced->iceLayer, 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{Clip(meta::Sound::Others::ChangeColor)});
    // Destruction shows after the next engine step, so the reference is checked only then.
    engine->Step(kDt);
    EXPECT_EQ(cover.get(), nullptr) << "the cover is gone";
}

TEST_F(HazardTest, TheHammerRemovesPlainIcedAndGhostBallsButNotAPusher) {
    // Indices used below: 0 plain, 1 to be iced, 2 ghost, 3 never struck, 4 pusher.
    auto seg = AddSegment({"Sphere1", "Sphere2", "Ghost", "Sphere3", "Pusher"}, 8.0f);
    Settle(seg, 0.0f);
    auto& bullet = Strike("Bullet");
    // Two layers give no protection: the hammer below removes this ball with one contact, and its
    // cover goes with it.
    HazardContact::OnEnter(*seg[1], bullet);
    HazardContact::OnEnter(*seg[1], bullet);
    platform::Ref<platform::GameObject> cover = seg[1]->iceCover;
    Sounds();

    auto& hammer = Strike("bua");
    EXPECT_FALSE(HazardContact::OnEnter(*seg[4], hammer)) << "the pusher stays";
    for (int i : {0, 1, 2}) EXPECT_TRUE(HazardContact::OnEnter(*seg[i], hammer));
    // Checked before any step: struck balls leave the chain during the contact itself, not a frame
    // later.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Sphere3", "Pusher"}));
    EXPECT_EQ(Sounds(), std::vector<std::string>(3, Clip(meta::Sound::Others::ChangeColor)));
    engine->Step(kDt);
    EXPECT_EQ(cover.get(), nullptr);
    EXPECT_TRUE(GameState::IsNormal());
}

TEST_F(HazardTest, ObstaclesAndProjectilesStopAShotAndCloseOnlyItsFlight) {
    struct Case {
        const char* tag;
        bool explosionSound;
    };
    // Ball1 is the silent one; the other two play one sound as the shot explodes.
    for (const Case& c : {Case{"vatcan", true}, Case{"Ball1", false}, Case{"BallThuong", true}}) {
        SCOPED_TRACE(c.tag);
        // The second shot of the previous case never landed, so the state list is reset to keep
        // the exact comparison below valid.
        GameState::Init();
        Sphere* shot = Fire("Sphere1", {0, -3, 0}, {0, 1, 0});
        // With two shots in the air the list holds two Flying entries. It flies away from the
        // first shot, downwards.
        Sphere* other = Fire("Sphere2", {2, -3, 0}, {0, -1, 0});
        engine->Step(kDt);  // first frames: the shots get their shadows
        platform::Ref<platform::GameObject> shadow = shot->shadow;
        ASSERT_NE(shadow.get(), nullptr);
        Sounds();
        auto& obstacle = Strike(c.tag);
        platform::Ref<platform::GameObject> obj = obstacle.gameObject().Self();
        EXPECT_TRUE(HazardContact::OnEnter(*shot, obstacle));
        EXPECT_EQ(shot->status, Status::Destroyed) << "it explodes";
        // A second contact of the exploding shot changes nothing.
        EXPECT_FALSE(HazardContact::OnEnter(*shot, Strike(c.tag)));
        // Two Flying entries minus one. If the repeated contact closed a flight as well, it would
        // take the entry of the other shot and leave only Normal.
        EXPECT_EQ(GameState::states, (std::vector<GameState::State>{GameState::State::Normal, GameState::State::Flying}))
            << "the other shot still flies";
        EXPECT_EQ(Sounds().size(), c.explosionSound ? 1u : 0u);
        engine->Step(kDt);
        EXPECT_EQ(obj.get(), nullptr) << "the obstacle is gone";
        EXPECT_EQ(shadow.get(), nullptr) << "the shot's shadow is gone at once";
        EXPECT_EQ(other->status, Status::Flying);
        // Removes the surviving shot so it can't fly on into the next case.
        engine->Destroy(&other->gameObject());
    }
}

TEST_F(HazardTest, AShotThroughAFireObjectDefusesItAndStillJoinsTheChain) {
    auto seg = AddSegment({"Sphere2", "Sphere3", "Sphere4", "Pusher"}, 6.0f);
    Settle(seg, 0.0f);
    // Aiming at the x of the second ball puts the fire object, at y -1, on the straight line of a
    // shot that starts at y -2.5 and flies up.
    const float x = seg[1]->transform().position().x;
    platform::Collider& fire = Strike("Fire", {x, -1.0f, 0});
    platform::Ref<platform::GameObject> fireObj = fire.gameObject().Self();
    Sphere* shot = Fire("Sphere1", {x, -2.5f, 0}, {0, 1, 0});
    platform::Ref<Sphere> ref = shot->Self<Sphere>();
    StepUntil([&] { return !fireObj.get()->activeSelf(); }, 60);
    // The object is deactivated, not destroyed as the obstacles are, so the reference is still
    // good to read here.
    EXPECT_FALSE(fireObj.get()->activeSelf()) << "the shot deactivated it";
    EXPECT_EQ(shot->status, Status::Flying) << "and flies on";
    EXPECT_EQ(Sounds(), std::vector<std::string>{Clip(meta::Sound::Others::Explosion)});
    // The shot's own status is still Flying while the state list is already back to Normal; the
    // two are tracked separately, and landing later must not close the flight again.
    EXPECT_TRUE(GameState::IsNormal()) << "its flight is closed once, here";
    StepUntil([&] { return ref.get()->status != Status::Flying; }, 120);
    StepUntil([&] { return GameState::IsNormal(); });
    // Four balls plus the shot. Sphere1 matches none of the others, so no group is cleared and the
    // count stays at five.
    EXPECT_EQ(ctrl->spheres.size(), 5u) << "it joined the chain";
    EXPECT_TRUE(GameState::IsNormal());
}

TEST_F(HazardTest, TransformationsChangeLookKindAndCensus) {
    // thunder1: black; the red it showed leaves the census.
    Sphere* a = StillBall("Sphere1", 8.0f);
    EXPECT_TRUE(HazardContact::OnEnter(*a, Strike("thunder1")));
    EXPECT_EQ(a->type, Type::Black);
    EXPECT_EQ(Look(*a), "marble_black");
    EXPECT_FALSE(a->transform().Find("Symbol")->gameObject().activeSelf()) << "no colour mark on a black ball";
    // This ball was the only Sphere1 in the chain, so turning it black must take that colour out
    // of the census entirely.
    for (const auto& e : chain::SphereController::currentTypes) EXPECT_NE(e.type, Type::Sphere1);
    // thunder2: hidden, with a real colour the census counts.
    Sphere* b = StillBall("Sphere2", 6.0f);
    EXPECT_TRUE(HazardContact::OnEnter(*b, Strike("thunder2")));
    EXPECT_EQ(b->type, Type::Hidden);
    EXPECT_EQ(Look(*b), "marble_hidden");
    EXPECT_TRUE(Sphere::IsNormal(b->hiddenType));
    int counted = 0;
    for (const auto& e : chain::SphereController::currentTypes)
        if (e.type == b->hiddenType) counted = e.number;
    // The black ball adds no colour, so the hidden ball alone accounts for the count of 1.
    EXPECT_EQ(counted, 1);
    // Neither turns a hidden or black ball, nor a ghost or a pusher.
    Sphere* g = StillBall("Ghost", 4.0f);
    Sphere* p = StillBall("Pusher", 3.0f);
    for (const char* tag : {"thunder1", "thunder2", "thunder3", "thunder4"})
        for (Sphere* s : {a, b, g, p}) EXPECT_FALSE(HazardContact::OnEnter(*s, Strike(tag))) << tag;
    EXPECT_EQ(a->type, Type::Black);
    EXPECT_EQ(b->type, Type::Hidden);
    // thunder5 recolours hidden and black ones too, never into the first colour.
    EXPECT_FALSE(HazardContact::OnEnter(*g, Strike("thunder5")));
    for (Sphere* s : {a, b}) {
        EXPECT_TRUE(HazardContact::OnEnter(*s, Strike("thunder5")));
        // The range check relies on Sphere2 to Sphere5 being consecutive enum values, just as the
        // look check below relies on the type indexing sphereMaterials.
        EXPECT_TRUE(s->type >= Type::Sphere2 && s->type <= Type::Sphere5) << core::ToString(s->type);
        EXPECT_EQ(Look(*s), mono->sphereMaterials[static_cast<size_t>(s->type)]);
    }
    // One sound each for thunder1 and thunder2, and two for thunder5. The sixteen refused contacts
    // and the ghost's add none.
    EXPECT_EQ(Sounds(), std::vector<std::string>(4, Clip(meta::Sound::Others::ChangeColor)));
}

TEST_F(HazardTest, Thunder3TurnsBlackOrHiddenAndThunder4SometimesKeepsTheBall) {
    std::set<Type> from3, from4;
    int kept = 0;
    // The outcome is random, so sixteen rounds collect the set of results for each tag; both balls
    // are removed at the end of a round.
    for (int i = 0; i < 16; ++i) {
        Sphere* s = StillBall("Sphere3", 8.0f);
        Sphere* t = StillBall("Sphere4", 4.0f);
        EXPECT_TRUE(HazardContact::OnEnter(*s, Strike("thunder3")));
        EXPECT_TRUE(HazardContact::OnEnter(*t, Strike("thunder4")));
        from3.insert(s->type);
        from4.insert(t->type);
        if (t->type == Type::Sphere4) ++kept;
        s->MyDestroy();
        t->MyDestroy();
    }
    EXPECT_EQ(from3, (std::set<Type>{Type::Hidden, Type::Black}));
    EXPECT_EQ(from4, (std::set<Type>{Type::Sphere4, Type::Hidden, Type::Black}));
    // A loose band for a random choice: 3 to 13 kept balls out of 16 pass.
    EXPECT_GT(kept, 2);
    EXPECT_LT(kept, 14);
    // Sixteen rounds with two contacts each give 32 sounds, so none is missing for the rounds in
    // which the ball kept its colour.
    EXPECT_EQ(Sounds().size(), 32u) << "thunder4 plays its sound whether it turns the ball or not";
}

TEST_F(HazardTest, UnknownTagsAndWrongStatusesRunNoRow) {
    Sphere* ball = StillBall("Sphere1");
    for (const char* tag : {"Untagged", "Fire", "vatcan", "Ball1", "BallThuong"})
        EXPECT_FALSE(HazardContact::OnEnter(*ball, Strike(tag))) << tag << " acts on shots only";
    Sphere* shot = Fire("Sphere1", {0, -3, 0}, {0, -1, 0});
    for (const char* tag : {"thunder1", "thunder5", "xoabang", "bua"})
        EXPECT_FALSE(HazardContact::OnEnter(*shot, Strike(tag))) << tag << " acts on chain balls only";
    // One check covers both groups: a contact that matches no row is silent as well as returning
    // false.
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(ball->type, Type::Sphere1);
    EXPECT_EQ(shot->status, Status::Flying);
}

// --- the time bomb's countdown ---

TEST_F(HazardTest, ATimeBombEndsTheLevelAfter15_21Or28Seconds) {
    std::set<int> seen;
    // The start value is drawn at random, so seeds are tried until 6, 7 and 8 have each come up,
    // or 39 seeds are used.
    for (uint64_t seed = 1; seed < 40 && seen.size() < 3; ++seed) {
        engine->random().Seed(seed);
        Sphere* bomb = StillBall("BombTime");
        auto* timer = bomb->GetComponent<shooting::BombTime>();
        ASSERT_NE(timer, nullptr);
        const int a = timer->startValue;
        ASSERT_TRUE(a >= 6 && a <= 8) << a;
        // A start value already timed is dropped before its countdown runs, so each length is
        // played through once.
        if (!seen.insert(a).second) {
            bomb->MyDestroy();
            continue;
        }
        SCOPED_TRACE(a);
        // The picture is one behind the start value: a start of 6 shows bombtime_5, and the count
        // ends on bombtime_0.
        EXPECT_EQ(timer->timer.get()->sprite, "bombtime_" + std::to_string(a - 1));
        // The previous pass ended the level, so play is switched on again before this countdown is
        // timed.
        driver->status = level::MainController::Status::Playing;
        const double start = platform::Time::time();  // it started on the frame Settle ran
        // The sum of 1 to a - 1: 6 gives 15 seconds, 7 gives 21, 8 gives 28.
        const int total = a * (a - 1) / 2;
        StepUntil([&] { return driver->completed(); }, 60 * (total + 2));
        ASSERT_TRUE(driver->completed());
        EXPECT_NEAR(platform::Time::time() - start, total, 0.1);
        EXPECT_FALSE(driver->isWin);
        EXPECT_EQ(timer->timer.get()->sprite, "bombtime_0");
        bomb->MyDestroy();
    }
    EXPECT_EQ(seen, (std::set<int>{6, 7, 8}));
}

// A paused game (the pause dialog, the shop, the continue offer, a video) holds the count:
// the level was lost behind the pause dialog.
TEST_F(HazardTest, ATimeBombCountsOnlyTimeInPlay) {
    Sphere* bomb = StillBall("BombTime");
    auto* timer = bomb->GetComponent<shooting::BombTime>();
    ASSERT_NE(timer, nullptr);
    const int total = timer->startValue * (timer->startValue - 1) / 2;
    driver->status = level::MainController::Status::Playing;
    const double start = platform::Time::time();
    support::StepFrames(*engine, 3 * 60);
    core::GameState::pauseGame = true;
    // A minute is far beyond the longest countdown of 28 seconds, so a count that ran on during
    // the pause would end the level here.
    support::StepFrames(*engine, 60 * 60);
    EXPECT_FALSE(driver->completed()) << "lost behind the pause";
    const int countHeld = timer->count;
    core::GameState::pauseGame = false;
    StepUntil([&] { return driver->completed(); }, 60 * (total + 2));
    ASSERT_TRUE(driver->completed());
    // Shows the count had already dropped during the three seconds before the pause, so the hold
    // was tested in mid-countdown.
    EXPECT_LT(countHeld, timer->startValue);
    // Engine time runs on through the pause: a start value of 6 ends 15 + 60 = 75 seconds after
    // the start. A count restarted on resuming would end about three seconds late and miss the
    // tolerance.
    EXPECT_NEAR(platform::Time::time() - start, total + 60, 0.1) << "the held minute added, nothing more";
}

TEST_F(HazardTest, DestroyingOrExplodingTheTimeBombStopsItsCountdown) {
    Sphere* hammered = StillBall("BombTime", 7.0f);
    Sphere* exploded = StillBall("BombTime", 4.0f);
    support::StepFrames(*engine, 60);
    EXPECT_TRUE(HazardContact::OnEnter(*hammered, Strike("bua")));
    exploded->Explode();
    // Thirty seconds outlast the longest countdown, 28, whichever start values the two bombs drew.
    support::StepFrames(*engine, 30 * 60);
    EXPECT_FALSE(driver->completed());
}

}  // namespace
