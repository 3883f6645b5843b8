// The streak on the play scene as content builds it: praise, sounds, bonus flights and
// their payments, the bonus text, the free item of a fourth explosion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chain/ChainFixture.h"
#include "chain/Sphere.h"
#include "core/MonoUtils.h"
#include "level/BonusText.h"
#include "level/CProgress.h"
#include "level/Compliment.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "level/SpawnAndMoveObjects.h"
#include "level/UltiMate.h"
#include "meta/CUtils.h"
#include "meta/CompleteDialog.h"
#include "meta/LevelController.h"
#include "meta/Sound.h"
#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Sprite.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using level::Compliment;
using level::MainController;
using platform::Vector3;
using chaintest::kDt;

namespace {

// Six plain stand-ins for the item templates that come later.
constexpr const char* kTestItems = R"({"format": 1, "templates": {
  "TestItem0": {"components": []}, "TestItem1": {"components": []}, "TestItem2": {"components": []},
  "TestItem3": {"components": []}, "TestItem4": {"components": []}, "TestItem5": {"components": []}}})";

// Runs each test on level 1 of the real play scene with a fixed random seed. The raw pointers are
// borrowed from the scene and die with the engine, so they are good only between SetUp and
// TearDown.
struct Scoring : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<platform::Engine> engine;
    MainController* driver = nullptr;
    Compliment* banner = nullptr;
    level::ScoreNumber* score = nullptr;
    level::UltiMate* ultimate = nullptr;
    core::MonoUtils* mono = nullptr;
    std::vector<chain::Sphere*> run;

    // The chain statics are cleared and the item templates written before the engine starts, so
    // the scene begins without leftovers and with the templates in its content. The singletons are
    // read only after the first frame.
    void SetUp() override {
        dir.Write("templates/test_items.json", kTestItems);
        chaintest::ResetChainStatics();
        engine = support::StartGameEngine({
            .contentDir = MARBLECHAIN_CONTENT_DIR, .overrideContentDir = dir.path(), .seed = 5, .echoLog = false});
        meta::LevelController::SetCurrentLevel(1);
        MainController::overnomore = 0;
        engine->LoadSceneNow(2);
        engine->Step(kDt);
        driver = MainController::instance;
        ASSERT_NE(driver, nullptr);
        banner = driver->compliment.get();
        score = level::ScoreNumber::instance;
        ultimate = level::UltiMate::instance;
        mono = core::MonoUtils::instance;
        ASSERT_TRUE(banner && score && ultimate && mono && meta::Sound::instance) << "the play scene wires them";
        // Three marbles in a row 0.52 apart; bonuses for this run set out from the middle one at
        // (0.52, 0, 0).
        run = Run({{0, 0, 0}, {0.52f, 0, 0}, {1.04f, 0, 0}});
    }
    // The engine goes first and the statics are cleared after it, so whatever its teardown still
    // leaves in them does not reach the next test.
    void TearDown() override {
        engine.reset();
        chaintest::ResetChainStatics();
    }

    // Exploded marbles made by hand; they stay still.
    std::vector<chain::Sphere*> Run(const std::vector<Vector3>& at) {
        std::vector<chain::Sphere*> out;
        for (const auto& p : at) {
            auto& o = engine->CreateObject("Exploded");
            o.transform().SetPosition(p);
            auto& s = o.AddComponent<chain::Sphere>();
            s.SetEnabled(false);
            out.push_back(&s);
        }
        return out;
    }
    void Seconds(float s) {
        support::StepSeconds(*engine, s);
    }
    // The audio log covers the whole test, so callers that care about one event note the size
    // beforehand and look only past it.
    std::vector<std::string> EffectsPlayed() const {
        std::vector<std::string> out;
        for (const auto& e : engine->audio().log())
            if (e.kind == platform::AudioEvent::Kind::Play && e.source == "Effects") out.push_back(e.clip);
        return out;
    }
    // The enum value is the index into otherClips, so the order of the two must match.
    std::string Clip(meta::Sound::Others type) const {
        return meta::Sound::instance->otherClips[static_cast<size_t>(type)];
    }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (auto* o : engine->AllObjects())
            if (o->name() == name) ++n;
        return n;
    }
    // Flight time in seconds at 7 units per second along the straight line, so a target 7 units
    // away is paid after 1 s. The offset moves the landing point, as the charge flight needs for
    // its 0.2 to the right.
    float FlightDelay(Vector3 from, const platform::Ref<platform::GameObject>& target, Vector3 offset = {}) const {
        return Vector3::Distance(from, target.get()->transform().position() + offset) / 7;
    }
};

}  // namespace

// Every case sets the count to one below its streak, because GiveCompliment raises it before
// choosing the praise. Streaks 6 and 9 expect the same words, sound and bonus, as the rewards stop
// growing at six.
TEST_F(Scoring, EachStreakStepPraisesSoundsAndPaysAfterTheFlight) {
    struct Case {
        int streak;
        const char* banner;  // nullptr: none
        meta::Sound::Others sound;
        int bonus;
    };
    const Case cases[] = {
        {1, nullptr, meta::Sound::Others::Match, 0},
        {2, "Good Job!", meta::Sound::Others::c1, 1000},
        {3, "Well done!", meta::Sound::Others::c2, 2000},
        {4, "Great!", meta::Sound::Others::c3, 5000},
        {5, "Excellent!", meta::Sound::Others::c4, 10000},
        {6, "Awesome!", meta::Sound::Others::c5, 20000},
        {9, "Awesome!", meta::Sound::Others::c5, 20000},
    };
    auto* words = banner->text.get();
    ASSERT_NE(words, nullptr);
    Vector3 from = run[1]->transform().position();  // the middle of three
    float scoreDelay = FlightDelay(from, mono->scoreMoveTarget);
    float chargeDelay = FlightDelay(from, mono->ultima, {0.2f, 0, 0});
    // The wait below stops 0.1 s before the first landing, so the flight must be long enough for
    // an early payment to show.
    ASSERT_GT(scoreDelay, 0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.streak);
        // A banner still playing would swallow this case's praise, so each case has to begin at
        // rest.
        ASSERT_EQ(banner->anim->currentState(), "Idle");
        driver->numContinuousExplode = c.streak - 1;
        int scoreBefore = score->Number();
        // The charge is compared with its value before the case, since it keeps building up from
        // one case to the next.
        float chargeBefore = ultimate->value;
        size_t played = EffectsPlayed().size();
        // Emptied so the words of the case before cannot pass for this one's, and so that a streak
        // of 1 can be seen to write nothing.
        words->text.clear();

        driver->GiveCompliment(run);
        EXPECT_EQ(driver->numContinuousExplode, c.streak);
        EXPECT_FLOAT_EQ(driver->conut, core::GameState::PlayNow());
        EXPECT_FLOAT_EQ(driver->lastSuccessShootTime, core::GameState::PlayNow());
        auto effects = EffectsPlayed();
        ASSERT_GE(effects.size(), played + 1);
        // The first clip after the mark must be the streak's own; further clips may follow it in
        // the same call, so only a minimum count is asserted above.
        EXPECT_EQ(effects[played], Clip(c.sound));
        engine->Step(kDt);
        if (c.banner) {
            EXPECT_EQ(words->text, c.banner);
            EXPECT_EQ(banner->anim->currentState(), "Show");
        } else {
            EXPECT_EQ(words->text, "");
            EXPECT_EQ(banner->anim->currentState(), "Idle");
            EXPECT_EQ(Count("BonusText"), 0u);
            EXPECT_EQ(Count("BonusFlyer"), 0u);
        }
        // Stops 0.1 s short of the earlier landing, when neither the score nor the charge may have
        // moved.
        Seconds(std::min(scoreDelay, chargeDelay) - 0.1f);
        EXPECT_EQ(score->Number(), scoreBefore) << "paid before the fliers land";
        EXPECT_FLOAT_EQ(ultimate->value, chargeBefore);
        // Makes the total wait max + 0.1 s: (min - 0.1) + (max - min + 0.2). Both fliers have
        // landed by then, whichever had the longer way.
        Seconds(std::max(scoreDelay, chargeDelay) - std::min(scoreDelay, chargeDelay) + 0.2f);
        EXPECT_EQ(score->Number(), scoreBefore + c.bonus);
        // The charge is a flat 100 for any streak that pays a bonus; it does not grow with the
        // bonus.
        EXPECT_FLOAT_EQ(ultimate->value, chargeBefore + (c.bonus ? 100.0f : 0.0f));
        Seconds(1.5f);  // the banner goes back to rest
    }
    EXPECT_EQ(Count("BonusFlyer"), 0u) << "every flier went when it landed";
    EXPECT_EQ(Count("BonusText"), 0u);
    for (const auto& line : engine->log().lines())
        EXPECT_LT(line.level, platform::LogLevel::Warning) << line.text;  // no missing clip or receiver
}

// The streak counts explosions since the last shot. Two in a row reach 2, the shot sets the count
// to 0 at once, and the next match is a first one again with the plain match sound.
TEST_F(Scoring, TheNextShotStartsTheStreakAgain) {
    driver->OnCannonShoot();
    engine->Step(kDt);
    driver->GiveCompliment(run);  // the shot's own match
    engine->Step(kDt);
    driver->GiveCompliment(run);  // a chain reaction
    EXPECT_EQ(driver->numContinuousExplode, 2);
    engine->Step(kDt);
    driver->OnCannonShoot();
    EXPECT_EQ(driver->numContinuousExplode, 0);
    EXPECT_FLOAT_EQ(driver->lastShootTime, core::GameState::PlayNow());
    engine->Step(kDt);
    size_t played = EffectsPlayed().size();
    driver->GiveCompliment(run);
    EXPECT_EQ(driver->numContinuousExplode, 1);
    ASSERT_EQ(EffectsPlayed().size(), played + 1);
    EXPECT_EQ(EffectsPlayed().back(), Clip(meta::Sound::Others::Match));
}

// The streak and the banner are separate: the count and the payments go on while the banner
// refuses new words.
TEST_F(Scoring, ABannerAskedForWhileOneShowsIsDroppedButItsBonusIsPaid) {
    // Starting from 1, the three calls below count as streaks 2, 3 and 4.
    driver->numContinuousExplode = 1;
    driver->GiveCompliment(run);  // GoodJob
    driver->GiveCompliment(run);  // Welldone, the same frame: the trigger is not taken yet
    EXPECT_EQ(banner->current(), Compliment::Type::GoodJob);
    engine->Step(kDt);
    ASSERT_EQ(banner->anim->currentState(), "Show");
    driver->GiveCompliment(run);  // Great, while the banner plays
    EXPECT_EQ(banner->current(), Compliment::Type::GoodJob);
    EXPECT_EQ(banner->text->text, "Good Job!");
    Seconds(1.5f);
    // All three bonuses arrive, 1000 + 2000 + 5000 = 8000, and three flat charges of 100 make 300,
    // though only the first praise was shown.
    EXPECT_EQ(score->Number(), 1000 + 2000 + 5000);
    EXPECT_FLOAT_EQ(ultimate->value, 300);
    ASSERT_EQ(banner->anim->currentState(), "Idle");
    // The dropped praises still counted, so this call is the fifth of the streak and not the
    // second.
    driver->GiveCompliment(run);  // Excellent, once the banner rests
    engine->Step(kDt);
    EXPECT_EQ(banner->current(), Compliment::Type::Excellent);
    EXPECT_EQ(banner->text->text, "Excellent!");
}

// The point is the midpoint plus delta times the unit normal to the left of the travel, taken in x
// and y alone. For the diagonal, the midpoint is (2, 2, -2) and the left normal (-0.707, 0.707)
// times 1.414 is (-1, 1), which gives (1, 3, -2). Counting z in the length would shorten that
// shift.
TEST(ScoringGeometry, TheMiddlePointBendsLeftOfTheTravelForAPositiveDelta) {
    struct Case {
        Vector3 begin, end;
        float delta;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 4, 0}, 0.5f, {-0.5f, 2, 0}},    // travelling up: left is -x
        {{0, 0, 0}, {0, 4, 0}, -0.5f, {0.5f, 2, 0}},
        {{1, 1, -1}, {3, 3, -3}, 1.4142136f, {1, 3, -2}},  // diagonal; z stays the midpoint's
        {{2, 0, 0}, {-2, 0, 0}, 1, {0, -1, 0}},          // travelling -x: left is -y
    };
    for (const auto& c : cases) {
        Vector3 m = meta::CUtils::GetMiddlePoint(c.begin, c.end, c.delta);
        EXPECT_NEAR(m.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(m.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(m.z, c.expected.z, 1e-5f);
    }
}

// Both flights run from one component, and the second SetWaypoints comes while the first flight
// still has fliers to send. Each DoTask must therefore hold on to the path it began with; reading
// the shared waypoints later would put the first flight's remaining fliers on path b.
TEST_F(Scoring, FlightsSendTheirFliersAlongTheirOwnPathsAndEndOnArrival) {
    auto* flyer = driver->GetComponent<level::SpawnAndMoveObjects>();
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(flyer->quality, 5);
    EXPECT_GT(flyer->tweenArgs.speed, 1) << "read from the scene's tweenArgs";
    const std::vector<Vector3> a = {{0, 0, 0}, {1, 1, -1}, {2, 0, 0}};
    const std::vector<Vector3> b = {{0, -1, 0}, {-2, -2, -1}, {-3, -1, 0}};
    flyer->SetWaypoints(a);
    flyer->StartCoroutine(flyer->DoTask());
    flyer->SetWaypoints(b);  // a second flight while the first is under way
    flyer->StartCoroutine(flyer->DoTask());

    struct Tracked {
        platform::Ref<platform::GameObject> obj;
        Vector3 start, last;
    };
    std::vector<Tracked> seen;
    // Remembers where each flier was first and last seen. A landed flier's reference turns null
    // and matches no object any more, so its last position stays as it was just before removal.
    auto track = [&] {
        for (auto* o : engine->AllObjects())
            if (o->name() == "BonusFlyer") {
                bool known = false;
                for (auto& t : seen)
                    if (t.obj.get() == o) {
                        t.last = o->transform().position();
                        known = true;
                    }
                if (!known) seen.push_back({o->Self(), o->transform().position(), o->transform().position()});
            }
    };
    track();
    EXPECT_EQ(seen.size(), 2u) << "each flight sends its first flier at once";
    for (int i = 0; i < 240; ++i) {
        engine->Step(kDt);
        track();
    }
    // Two flights of quality = 5 fliers each.
    ASSERT_EQ(seen.size(), 2u * 5);
    // Seen first and last within one step of the ends of their own path.
    const float step = flyer->tweenArgs.speed * kDt + 1e-3f;
    int alongA = 0, alongB = 0;
    for (const auto& t : seen) {
        EXPECT_EQ(t.obj.get(), nullptr) << "landed fliers are removed";
        // A flier counts for a path only if both its start and its end fit, so one that changed
        // paths on the way counts for neither and the sums fall short of five.
        alongA += Vector3::Distance(t.start, a.front()) <= step && Vector3::Distance(t.last, a.back()) <= step;
        alongB += Vector3::Distance(t.start, b.front()) <= step && Vector3::Distance(t.last, b.back()) <= step;
    }
    EXPECT_EQ(alongA, 5);
    EXPECT_EQ(alongB, 5);

    // No waypoints: the path objects' positions.
    flyer->waypoints.clear();
    auto& p0 = engine->CreateObject("P0");
    p0.transform().SetPosition({1, 2, 0});
    auto& p1 = engine->CreateObject("P1");
    p1.transform().SetPosition({1, 3, 0});
    flyer->path = {p0.Self(), p1.Self()};
    flyer->StartCoroutine(flyer->DoTask());
    // The coroutine runs up to its first wait inside StartCoroutine, so the first flier already
    // exists here without a step.
    auto* first = engine->Find("BonusFlyer");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(Vector3::Distance(first->transform().position(), {1, 2, 0}), 0, 1e-4f);
}

// Valid names are turned into the enum values, and anything else is refused with a reason instead
// of being skipped.
TEST(ScoringFlyer, TweenArgsFromContentAreCheckedByName) {
    platform::TweenArgs args;
    std::string why;
    EXPECT_TRUE(level::SpawnAndMoveObjects::ReadTweenArgs(
        nlohmann::json::parse(R"({"speed": 6, "easeType": "EaseOutBack", "loopType": "PingPong"})"), args, why));
    EXPECT_FLOAT_EQ(args.speed, 6);
    EXPECT_EQ(args.ease, platform::EaseType::EaseOutBack);
    EXPECT_EQ(args.loop, platform::LoopType::PingPong);
    // In order: an unknown ease name, a value of the wrong type, a misspelt key and a document
    // that is not an object.
    for (const char* bad : {R"({"easeType": "Wobbly"})", R"({"speed": "fast"})", R"({"sped": 3})", "[1]"}) {
        // Emptied each round so that an earlier message cannot stand in for one that was not
        // given.
        why.clear();
        EXPECT_FALSE(level::SpawnAndMoveObjects::ReadTweenArgs(nlohmann::json::parse(bad), args, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

// Of the two points half a unit to either side of the straight line, the flight goes through the
// one nearer the origin. The begin points lie on different sides of the board, so a fixed side
// would not do for all of them.
TEST_F(Scoring, TheBonusFlightsBendTowardsTheBoardsMiddle) {
    auto* flyer = driver->GetComponent<level::SpawnAndMoveObjects>();
    struct Case {
        bool score;
        Vector3 begin;
    };
    for (auto c : {Case{true, {1, 1, 0}}, Case{true, {-3, 0, 0}}, Case{false, {1, 1, 0}}, Case{false, {3, 2, 0}}}) {
        SCOPED_TRACE(c.begin.x);
        // The score flight aims at the score target itself, the charge flight 0.2 to the right of
        // its own target.
        Vector3 target = c.score ? mono->scoreMoveTarget->transform().position()
                                 : mono->ultima->transform().position() + Vector3{0.2f, 0, 0};
        if (c.score)
            driver->GiveCompliment(c.begin, 1000);
        else
            driver->GivePluse(c.begin, 100);
        // Each call overwrites the flyer's waypoints, so they are read straight after it.
        ASSERT_EQ(flyer->waypoints.size(), 3u);
        Vector3 left = meta::CUtils::GetMiddlePoint(c.begin, target, 0.5f);
        Vector3 right = meta::CUtils::GetMiddlePoint(c.begin, target, -0.5f);
        // On a tie the left point is taken.
        Vector3 middle = left.Magnitude() <= right.Magnitude() ? left : right;
        EXPECT_LT(Vector3::Distance(flyer->waypoints[0], c.begin), 1e-5f);
        // The bend is moved by -1 in z after the side has been chosen, so the shift plays no part
        // in the choice.
        EXPECT_LT(Vector3::Distance(flyer->waypoints[1], middle - Vector3{0, 0, 1}), 1e-5f);
        // The path ends 0.3 to the left of the target rather than on it.
        EXPECT_LT(Vector3::Distance(flyer->waypoints[2], target - Vector3{0.3f, 0, 0}), 1e-5f);
    }
}

TEST_F(Scoring, TheBonusTextShowsTheBonusFadesAndGoes) {
    driver->GiveCompliment(Vector3{1, 1, 0}, 5000);
    auto* shown = engine->Find("BonusText");
    ASSERT_NE(shown, nullptr);
    // Held as a reference because the text removes itself: the reference then turns null, where a
    // raw pointer would dangle.
    auto text = shown->GetComponent<level::BonusText>()->Self<level::BonusText>();
    EXPECT_NEAR(Vector3::Distance(shown->transform().position(), {1, 1, 0}), 0, 1e-4f);
    engine->Step(kDt);
    ASSERT_EQ(text->textMeshs.size(), 2u) << "the shadow and the bright layer";
    for (auto& t : text->textMeshs) {
        EXPECT_EQ(t->text, "+5000");
        EXPECT_FLOAT_EQ(t->color.a, 1);
    }
    Seconds(0.65f);  // 0.67 s
    EXPECT_FLOAT_EQ(text->textMeshs[0]->color.a, 1) << "the fade waits 0.7 s";
    Seconds(0.1833f);  // 0.85 s: halfway through the fade
    // The fade starts at 0.7 s and is half done at 0.85 s, so it takes 0.3 s. The tolerance of
    // 0.08 is 0.024 s of that fade, which leaves room for whole frames not hitting 0.85 s exactly.
    for (auto& t : text->textMeshs) EXPECT_NEAR(t->color.a, 0.5f, 0.08f);
    EXPECT_GT(text->textMeshs[1]->color.r, 0.5f) << "the bright layer keeps its colour";
    Seconds(0.1f);
    // About 0.95 s have passed here and about 1.05 s at the last check, so the removal is pinned
    // between the two.
    ASSERT_NE(text.get(), nullptr) << "the rise has not ended yet";
    Seconds(0.1f);
    EXPECT_EQ(text.get(), nullptr) << "its rise ends by removing it";
}

// Goes through the fourth explosion first with an empty drop table, then 40 times with six
// entries, checking what drops, where it lands and how long it stays.
TEST_F(Scoring, TheFreeItemOfAFourthExplosion) {
    // Cleared so that the message looked for below can only come from this explosion.
    engine->log().Clear();
    mono->items.clear();  // a scene without a drop table
    driver->numContinuousExplode = 3;
    driver->GiveCompliment(run);  // no item templates: no item, the rest as usual
    EXPECT_TRUE(engine->log().Contains("no free item"));
    Seconds(1.2f);
    EXPECT_EQ(score->Number(), 5000);
    for (const auto& clip : EffectsPlayed()) EXPECT_NE(clip, Clip(meta::Sound::Others::booter));

    for (int i = 0; i < 6; ++i) mono->items.push_back({"TestItem" + std::to_string(i)});
    ASSERT_TRUE(driver->attacks.cannonPosition.has_value());
    // Set off centre on both axes so that mixing up x and y, or measuring from the origin, would
    // show. Items must keep out of x from -0.5 up to 1.5 and out of y from -2.5 up to -0.5.
    const Vector3 cannon{0.5f, -1.5f, 0};
    driver->attacks.cannonPosition = cannon;
    std::vector<platform::Ref<platform::GameObject>> items;
    std::set<uint64_t> known;
    size_t booters = 0;
    for (int i = 0; i < 40; ++i) {
        // Put back to 3 each round so that every call is a fourth explosion; left alone, the count
        // would move on to 5.
        driver->numContinuousExplode = 3;
        driver->GiveCompliment(run);
        // The insert succeeds only for an id not met before, so each dropped item is collected
        // once although the older ones are still on the board.
        for (auto* o : engine->AllObjects())
            if (o->name().rfind("TestItem", 0) == 0 && known.insert(o->id()).second) items.push_back(o->Self());
        engine->Step(kDt);
    }
    // This counts over the whole test's audio log. The total is still exactly 40 because the
    // explosion without a drop table played no such clip.
    for (const auto& clip : EffectsPlayed()) booters += clip == Clip(meta::Sound::Others::booter);
    ASSERT_EQ(items.size(), 40u);
    EXPECT_EQ(booters, 40u);
    bool pushedX = false, pushedY = false;
    for (const auto& ref : items) {
        auto* o = ref.get();
        ASSERT_NE(o, nullptr);
        // Six entries are in the table, so a draw over its whole length would sooner or later give
        // the sixth.
        EXPECT_NE(o->name(), "TestItem5") << "only entries 0 to 4 are free items";
        Vector3 p = o->transform().position();
        EXPECT_FALSE(cannon.x - 1 <= p.x && p.x < cannon.x + 1) << p.x;
        EXPECT_FALSE(cannon.y - 1 <= p.y && p.y < cannon.y + 1) << p.y;
        EXPECT_LE(std::abs(p.x), 4.5f);
        EXPECT_LE(std::abs(p.y), 4.5f);
        // A coordinate beyond 2.5 marks an item that was moved out of the band around the cannon;
        // without one on each axis the two band checks above would prove little.
        pushedX |= std::abs(p.x) > 2.5f;
        pushedY |= std::abs(p.y) > 2.5f;
        EXPECT_FLOAT_EQ(p.z, -0.3f) << "in the plane of dropped items, where shots pass";
    }
    EXPECT_TRUE(pushedX && pushedY) << "40 draws land in the band at least once per axis";
    // 40 frames have passed since the first one and one since the last: each lasts 8 s.
    Seconds(8 - 40 * kDt + 0.1f);
    // The first item is now 0.1 s past its 8 s. The last was dropped 39 frames later, so it has 39
    // frames less 0.1 s to go, which the next 0.7 s covers.
    EXPECT_EQ(items.front().get(), nullptr);
    EXPECT_NE(items.back().get(), nullptr);
    Seconds(0.7f);
    for (const auto& ref : items) EXPECT_EQ(ref.get(), nullptr);
}

// A won level's result counts the final bonus that is still flying when the bonus time is
// up: a flight from the bottom of the board takes longer than that second.
TEST_F(Scoring, AWonResultWaitsForEveryBonusToLand) {
    auto* bar = driver->progress.get();
    ASSERT_NE(bar, nullptr);
    // The bonus of 2000 alone then fills the bar, so the three stars expected below can only come
    // from counting it.
    bar->maxProgress = 2000;
    meta::LevelController::SetUnlockLevel(1);
    const Vector3 far{0, -6, 0};
    const float flight = FlightDelay(far, mono->scoreMoveTarget);
    // The check at 1.1 s must fall after the bonus time of 1 s and before the landing; a shorter
    // flight would leave no such gap.
    ASSERT_GT(flight, 1.2f) << "the case needs a flight longer than the bonus time";
    driver->GiveCompliment(far, 2000);
    driver->SetCompleteTime(core::GameState::PlayNow() + 1);
    // With one path in the level and none completed, the OnCompletePath call below finishes the
    // last path and so wins the level.
    driver->numPaths = 1;
    driver->numCompletePaths = 0;
    driver->OnCompletePath(0);
    Seconds(1.1f);
    EXPECT_FALSE(driver->completed()) << "a bonus is still in flight";
    // 1.1 s have gone already, so waiting one whole flight more is sure to take the bonus past its
    // landing.
    Seconds(flight);
    ASSERT_TRUE(driver->completed());
    EXPECT_EQ(score->Number(), 2000);
    EXPECT_EQ(driver->numStars, 3);
    EXPECT_EQ(meta::LevelController::GetNumStar(1, -1), 3) << "the stored stars count the bonus";
    auto* result = engine->FindObjectOfType<meta::CompleteDialog>();
    ASSERT_NE(result, nullptr);
    // The dialog is built only once the bonus is in, so it must show the same score and stars as
    // the driver.
    EXPECT_EQ(result->score, 2000);
    EXPECT_EQ(result->numStars, 3);
}
