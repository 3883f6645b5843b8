// Items: the drop rule, what each item does to the shot that hits it, the rain of bombs,
// the hammer and the shared target choice. The fixture path runs along x towards the hole
// at x = 10; the camera shows |x| < 3.6, |y| < 6.4, so drops count on screen for |x| < 3.3.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "chain/MatchFixture.h"
#include "core/GameState.h"
#include "level/CCamera.h"
#include "level/Items.h"
#include "level/MonoUtilsSequences.h"
#include "level/SpawnAndMoveObjects.h"
#include "meta/Sound.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "shooting/BallShooter.h"
#include "shooting/ItemContact.h"
#include "support/Harness.h"

using chain::Sphere;
using chain::SphereController;
using chaintest::kDt;
using core::GameState;
using platform::Vector3;
using Status = Sphere::Status;
using Type = Sphere::Type;

namespace {

// The order matters: the weight test matches its numbers to these names by index, and index 3,
// ItemBackward, is the one dropped near the hole.
const std::vector<std::string> kTable = {"ItemBomb", "ItemPause", "ItemColor", "ItemBackward", "ItemMultiColor", "ItemRainBomb"};

// Extends the match fixture with what a drop needs: the chain registered with the driver, the item
// table, a camera to judge what is on screen and a sound player whose clips can be counted.
struct Items : chaintest::MatchFixture {
    meta::Sound* sound = nullptr;
    level::UICamera* camera = nullptr;

    // The base set-up has to run first, as it provides the engine, driver, chain and mono used
    // below. The closing step lets the camera fit the first screen, which the camera test relies
    // on.
    void SetUp() override {
        MatchFixture::SetUp();
        driver->sphereControllers.push_back(ctrl->Self<SphereController>());
        driver->numPaths = 1;
        mono->items.clear();
        for (const auto& t : kTable) mono->items.push_back({t});
        mono->sphereExplosion = {"SphereExplosion"};
        camera = &engine->CreateObject("UICamera").AddComponent<level::UICamera>();
        sound = engine->Instantiate("SoundPlayer")->GetComponent<meta::Sound>();
        engine->Step(kDt);
    }
    void Seconds(float s) {
        support::StepSeconds(*engine, s);
    }
    // Marbles that just exploded, out of any list, centred on x.
    std::vector<Sphere*> Run(int n, float x, float y = 0) {
        std::vector<Sphere*> out;
        // The whole-number n / 2 puts the marble with that index exactly at x. Four marbles around
        // x = 1 stand at -0.04, 0.48, 1 and 1.52.
        for (int i = 0; i < n; ++i) {
            Sphere* s = AddBall(x + 0.52f * static_cast<float>(i - n / 2), nullptr, false);
            // AddBall is given only an x, so the position is written again to bring in y.
            s->transform().SetPosition({x + 0.52f * static_cast<float>(i - n / 2), y, 0});
            out.push_back(s);
        }
        return out;
    }
    // The item components on the board, by kind name.
    std::vector<std::string> Dropped() const {
        std::vector<std::string> out;
        for (auto* o : engine->AllObjects())
            if (auto* item = o->GetComponent<level::Item>()) out.push_back(item->TypeName());
        return out;
    }
    // Counts over the whole audio log, so a test interested in one stretch has to subtract the
    // count taken before it.
    int Plays(meta::Sound::Others clip) const {
        int n = 0;
        for (const auto& e : engine->audio().log())
            if (e.kind == platform::AudioEvent::Kind::Play && e.clip == sound->otherClips[static_cast<size_t>(clip)]) ++n;
        return n;
    }
    // The state list can hold the same state more than once, for example one Flying entry for each
    // shot in the air, so tests compare counts and not mere presence.
    static int Count(GameState::State s) { return static_cast<int>(std::count(GameState::states.begin(), GameState::states.end(), s)); }
};

}  // namespace

TEST_F(Items, TheCameraFitsTheBoardToEachScreen) {
    auto& backend = dynamic_cast<platform::HeadlessBackend&>(engine->backend());
    int raised = 0;
    // Subscribed after SetUp has fitted the first screen, so that fit is not counted.
    camera->onScreenSizeChanged.Subscribe([&] { ++raised; });
    struct Case {
        platform::Vector2 screen;
        float width, height, ortho;
    };
    // Keeping a half width of 3.6 on 1080 x 2400 takes a half height of 3.6 * 2400 / 1080 = 8,
    // which the render size shows, while the reported height stops at 7.8. On 1200 x 1600 the
    // height rules, and the reported width stays 3.6 although 4.8 is visible.
    for (const Case& c : std::vector<Case>{{{720, 1280}, 3.6f, 6.4f, 6.4f},
                                           {{1080, 2400}, 3.6f, 7.8f, 8.0f},    // taller than the design: more height shown
                                           {{1200, 1600}, 3.6f, 6.4f, 6.4f}}) {  // wider: the board's width stays
        backend.SetScreenSize(c.screen);
        engine->Step(kDt);
        EXPECT_NEAR(camera->GetWidth(), c.width, 1e-4f) << c.screen.x;
        EXPECT_NEAR(camera->GetHeight(), c.height, 1e-4f) << c.screen.x;
        EXPECT_NEAR(engine->render().orthographicSize, c.ortho, 1e-4f) << c.screen.x;
    }
    EXPECT_EQ(raised, 2) << "the first screen was already fitted; each change refits once";
    // A further frame with the same screen must not raise the event again.
    engine->Step(kDt);
    EXPECT_EQ(raised, 2);

    auto& wide = engine->CreateObject("Wide").AddComponent<level::CCamera>();
    wide.landscape = true;
    wide.minWidth = wide.maxWidth = 1280;
    wide.minHeight = wide.maxHeight = 720;
    backend.SetScreenSize({1280, 720});
    // Awake is called by hand so that the fit uses the fields and the screen size set after the
    // component was added. 1280 and 720 divided by 200 give the half sizes 6.4 and 3.6.
    wide.Awake();
    EXPECT_NEAR(wide.GetWidth(), 6.4f, 1e-4f);
    EXPECT_NEAR(wide.GetHeight(), 3.6f, 1e-4f);
    EXPECT_NEAR(wide.virtualWidth, 1280, 1e-2f);
}

TEST_F(Items, ADropNeedsABigEnoughRunTheChanceFreeSlotsAndTheGap) {
    AddBall(2.0f);  // the measured chain's front: 8 from the hole
    driver->numPaths = 0;  // no path count: the table is used, whatever the distance
    struct Case {
        const char* what;
        int balls, minExplode;
        float coef;
        int numItems, maxItems;
        float sinceLast, gap;
        bool drops;
    };
    // Each refusal changes one column of the row "four may", so a failure points at one rule. A
    // coefficient of 100 passes any draw from 0 to 99, and -1 passes none. A gap of exactly 11 s
    // is enough, 10.9 s is not.
    const std::vector<Case> cases = {
        {"three never drop", 3, 4, 100, 0, 5, 100, 11, false},
        {"four may", 4, 4, 100, 0, 5, 100, 11, true},
        {"no chance", 4, 4, -1, 0, 5, 100, 11, false},
        {"all items used", 4, 4, 100, 5, 5, 100, 11, false},
        {"one slot left", 4, 4, 100, 4, 5, 100, 11, true},
        {"too soon", 4, 4, 100, 0, 5, 10.9f, 11, false},
        {"just in time", 4, 4, 100, 0, 5, 11, 11, true},
    };
    for (const Case& c : cases) {
        // Items from the row before are cleared, and the step completes that, so the count below
        // belongs to this row alone.
        for (auto* o : engine->AllObjects())
            if (o->GetComponent<level::Item>()) engine->Destroy(o);
        engine->Step(kDt);
        driver->attacks.itemConfig = {.maxItems = c.maxItems, .randomCoef = c.coef, .minExplodeBalls = c.minExplode, .gapTime = c.gap};
        driver->numItems = c.numItems;
        // No frame passes between this reading and the drop, so the time the driver stores can be
        // compared with it directly.
        float now = core::GameState::PlayNow();
        driver->lastItemTime = now - c.sinceLast;
        driver->SpawnRandomItem(Run(c.balls, 1.0f));
        EXPECT_EQ(Dropped().size(), c.drops ? 1u : 0u) << c.what;
        // A refused drop must leave both the slot count and the time of the last item as they
        // were; otherwise a failed try would delay or use up later ones.
        EXPECT_EQ(driver->numItems, c.numItems + (c.drops ? 1 : 0)) << c.what;
        EXPECT_FLOAT_EQ(driver->lastItemTime, c.drops ? now : now - c.sinceLast) << c.what;
    }
}

// The gap between drops is play: twenty seconds behind a dialog leave an eleven-second gap
// where it was, and five seconds of play later it is still not over.
TEST_F(Items, TheGapBetweenDropsCountsOnlyPlay) {
    driver->numPaths = 0;
    driver->attacks.itemConfig = {.maxItems = 5, .randomCoef = 100, .minExplodeBalls = 4, .gapTime = 11};
    driver->lastItemTime = GameState::PlayNow();
    // The pause flag stops the play clock that the gap is measured on, so the 20 s below add
    // nothing to it.
    GameState::pauseGame = true;
    Seconds(20);
    GameState::pauseGame = false;
    Seconds(5);
    // The measured chain's front, put down now: a marble left rolling would be gone by then.
    ctrl->spheres.clear();
    AddBall(2.0f);
    driver->SpawnRandomItem(Run(4, 1.0f));
    EXPECT_EQ(Dropped().size(), 0u) << "5 s of play into an 11 s gap";
    EXPECT_EQ(driver->numItems, 0);
    // 5 + 6.1 = 11.1 s of play since the start, just past the gap. The refused try in between did
    // not restart the wait.
    Seconds(6.1f);
    ctrl->spheres.clear();
    AddBall(2.0f);
    driver->SpawnRandomItem(Run(4, 1.0f));
    EXPECT_EQ(Dropped().size(), 1u) << "11 s of play on";
}

TEST_F(Items, AFourRunDropsOnThirtyOneDrawsInAHundred) {
    AddBall(2.0f);
    // The huge limit and the zero gap take the other rules out of play, so a thousand calls within
    // one frame are decided by the chance alone.
    driver->attacks.itemConfig = {.maxItems = 100000, .randomCoef = 30, .minExplodeBalls = 4, .gapTime = 0};
    auto run = Run(4, 5.0f);  // off screen: each call draws the chance and nothing else
    engine->random().Seed(99);
    // A second generator with the same seed foretells each roll. This holds only while a call
    // draws exactly one number; an item landing on screen would draw its kind as well and put the
    // two out of step.
    platform::RandomSource probe(99);
    int expected = 0;
    for (int i = 0; i < 1000; ++i) {
        driver->SpawnRandomItem(run);
        // The comparison includes 30, so the draws 0 to 30 pass: 31 of 100.
        if (probe.Range(0, 100) <= 30) ++expected;
    }
    EXPECT_EQ(driver->numItems, expected);
    // Checks the seed itself: the expected count must look like a 31 percent chance and not be a
    // freak series.
    EXPECT_NEAR(expected / 1000.0, 0.31, 0.04);
    EXPECT_TRUE(Dropped().empty()) << "every place was off screen";
}

TEST_F(Items, AwayFromTheHoleTheDropTableIsDrawnByItsWeights) {
    // Entries 0 to 5 weigh 100, 100, 100, 5, 100, 20 on one path; 100, 100, 100, 10, 100, 20 on two.
    driver->attacks.itemConfig = {.maxItems = 100000, .randomCoef = 100, .minExplodeBalls = 4, .gapTime = 0};
    struct Case {
        int paths;
        std::vector<double> weights;
    };
    const Case cases[] = {{1, {100, 100, 100, 5, 100, 20}}, {2, {100, 100, 100, 10, 100, 20}}};
    constexpr int kDrops = 1000;
    // The fixture's path is 10 long: twice that puts a ball 15 from the hole while it stays on the path.
    auto& waypoints = engine->FindObjectOfType<chain::Paths>()->waypoints[0];
    for (int i = 101; i <= 200; ++i) waypoints.push_back({0.1f * i, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths);
        // The references may already be empty, hence the test before the object is destroyed. The
        // list is then cleared so that the marble added next is the only one measured.
        for (auto& r : ctrl->spheres)
            if (auto* s = r.get()) engine->Destroy(&s->gameObject());
        ctrl->spheres.clear();
        AddBall(5.0f);  // 15 from the hole: far on either path count
        driver->numPaths = c.paths;
        // A fixed seed makes the shares the same on each run, so the tolerance below cannot fail
        // by chance.
        engine->random().Seed(17);
        auto run = Run(4, 0);
        std::map<std::string, int> got;
        for (int i = 0; i < kDrops; ++i) {
            driver->SpawnRandomItem(run);
            // Items are tallied and removed after each hundred drops, which keeps the board small.
            // The last harvest falls on i = 999, so no drop is left out.
            if (i % 100 == 99) {
                for (const std::string& kind : Dropped()) ++got[kind];
                for (auto* o : engine->AllObjects())
                    if (o->GetComponent<level::Item>()) engine->Destroy(o);
                engine->Step(kDt);
            }
        }
        double total = 0;
        for (double w : c.weights) total += w;
        // The weights add up to 425 on one path and 430 on two, so the rare entry is due about 1.2
        // and 2.3 percent of the drops. With one path its allowed spread is about 1.4 points, that
        // of a weight of 100 about 5.4.
        for (size_t k = 0; k < kTable.size(); ++k) {
            const double share = got[kTable[k]] / static_cast<double>(kDrops), want = c.weights[k] / total;
            // Four standard deviations of the share drawn, and never below half a percent.
            const double spread = std::max(0.005, 4 * std::sqrt(want * (1 - want) / kDrops));
            EXPECT_NEAR(share, want, spread) << kTable[k];
        }
    }
}

TEST_F(Items, AnOffScreenPlaceIsUsedUpWithoutAnItem) {
    AddBall(2.0f);
    driver->attacks.itemConfig = {.maxItems = 5, .randomCoef = 100, .minExplodeBalls = 4, .gapTime = 0};
    driver->numPaths = 0;
    // The three places lie beyond the side, beyond the top, and beyond both in the opposite
    // corner. They count as outside because the item is placed at the run's middle marble, index 2
    // of 4; the average of the first run would be x = 3.09, which is on screen.
    for (Vector3 at : {Vector3{3.35f, 0, 0}, Vector3{0, 5.5f, 0}, Vector3{-3.4f, -5.45f, 0}}) driver->SpawnRandomItem(Run(4, at.x, at.y));
    EXPECT_TRUE(Dropped().empty());
    // Three slots are spent although nothing appeared. The two visible drops below bring the
    // number to the limit of five, so the sixth call is refused.
    EXPECT_EQ(driver->numItems, 3);
    driver->SpawnRandomItem(Run(4, 3.2f, 5.3f));
    driver->SpawnRandomItem(Run(4, 0, 0));
    EXPECT_EQ(Dropped().size(), 2u) << "inside by a hair still counts";
    driver->SpawnRandomItem(Run(4, 0, 0));
    EXPECT_EQ(Dropped().size(), 2u) << "five chances used up";
}

// A seed whose first whole-number draw below 100 is `draw`, so the chance roll is known.
uint64_t SeedDrawingFirst(int draw) {
    // Starts a fresh generator for each seed and stops at the first match. The draw must lie
    // between 0 and 99, or the search would not end.
    for (uint64_t seed = 1;; ++seed)
        if (platform::RandomSource(seed).Range(0, 100) == draw) return seed;
}

TEST_F(Items, TheChanceRollDropsUpToTheCoefficientAndNotOneAbove) {
    struct Case {
        float coef;
        int draw;
        bool drops;
    };
    // The pairs sit on both sides of the limit: 30 passes at a coefficient of 30 and 31 does not.
    // A coefficient of 0 still lets a draw of 0 through, and 99 is the highest draw there is.
    const Case cases[] = {{30, 30, true}, {30, 31, false}, {30, 0, true}, {0, 0, true}, {0, 1, false}, {100, 99, true}};
    AddBall(2.0f);
    auto run = Run(4, 5.0f);  // off screen: each call draws the chance and nothing else
    for (const auto& c : cases) {
        driver->attacks.itemConfig = {.maxItems = 100, .randomCoef = c.coef, .minExplodeBalls = 4, .gapTime = 0};
        driver->numItems = 0;
        // Seeded directly before the call, so the chance roll is the generator's first draw.
        // Anything drawing in between would use up the known number.
        engine->random().Seed(SeedDrawingFirst(c.draw));
        driver->SpawnRandomItem(run);
        // No item can be seen off screen, so the used slot is the sign that the roll passed.
        EXPECT_EQ(driver->numItems, c.drops ? 1 : 0) << "coefficient " << c.coef << ", draw " << c.draw;
    }
}

TEST_F(Items, AChainWithNoMarblesToMeasureSkipsTheDrop) {
    driver->attacks.itemConfig = {.maxItems = 5, .randomCoef = 100, .minExplodeBalls = 4, .gapTime = 0};
    // Five marbles, a sure chance, free slots and no gap satisfy the other rules. The run itself
    // is in no chain's list, so there is no front marble to measure from, and that alone stops the
    // drop.
    driver->SpawnRandomItem(Run(5, 0));
    EXPECT_TRUE(Dropped().empty());
    EXPECT_EQ(driver->numItems, 0) << "the chance is not used up";
    EXPECT_FLOAT_EQ(driver->lastItemTime, 0);
}

TEST_F(Items, NearTheHoleEveryDropIsTheTablesThirdEntryAndSilent) {
    driver->attacks.itemConfig = {.maxItems = 100000, .randomCoef = 100, .minExplodeBalls = 4, .gapTime = 0};
    struct Case {
        int paths;
        float frontX;  // the hole is at x = 10
        bool near;
    };
    // With one path a front 9.5 from the hole is near and 10 is not; with two, 4.5 is near and 5
    // is not. More paths therefore shorten the distance that counts as near.
    for (const Case& c : std::vector<Case>{{1, 0.5f, true}, {1, 0.0f, false}, {2, 5.5f, true}, {2, 5.0f, false}}) {
        for (auto& r : ctrl->spheres)
            if (auto* s = r.get()) engine->Destroy(&s->gameObject());
        ctrl->spheres.clear();
        for (auto* o : engine->AllObjects())
            if (o->GetComponent<level::Item>()) engine->Destroy(o);
        engine->Step(kDt);
        AddBall(c.frontX);
        driver->numPaths = c.paths;
        // Taken before the drops, because the log still holds the sounds of the earlier rows.
        int sounds = Plays(meta::Sound::Others::hienbooter);
        engine->random().Seed(5);
        auto run = Run(4, 0);
        // All sixty drops happen without a step, so the chain cannot roll across the limit and no
        // item can time out.
        for (int i = 0; i < 60; ++i) driver->SpawnRandomItem(run);
        std::vector<std::string> got = Dropped();
        std::set<std::string> kinds(got.begin(), got.end());
        const auto backward = std::count(got.begin(), got.end(), "ItemBackward");
        ASSERT_EQ(got.size(), 60u);
        EXPECT_EQ(Plays(meta::Sound::Others::hienbooter) - sounds, c.near ? 0 : 60);
        if (!c.near) {
            EXPECT_GE(kinds.size(), 4u) << c.paths << " paths, front at " << c.frontX;
            // At weights of 5 in 425 or 10 in 430, sixty drops should bring about one backward
            // item, so six leaves ample room and still tells this apart from the near case.
            EXPECT_LE(backward, 6) << "the backward item is rare away from the hole";
        }
        if (c.near) {
            EXPECT_EQ(std::count(got.begin(), got.end(), "ItemBackward"), 60);
        }
    }
}

// --- an item meeting a shot ---

namespace {
// Adds a loaded launcher and the prefabs the item effects spawn, so a shot can meet an item and
// the change can be read from the launcher, the game state or the board.
struct ItemShots : Items {
    shooting::BallShooter* shooter = nullptr;
    platform::GameObject* launcher = nullptr;

    void SetUp() override {
        Items::SetUp();
        for (int c = 1; c <= 5; ++c) {
            mono->spheres.push_back({"Sphere" + std::to_string(c)});
            mono->sphereColors.push_back({"SphereColor" + std::to_string(c)});
        }
        mono->multiColor = {"MultiColor"};
        mono->bomb = {"Bomb"};
        mono->Thunder = {"Thunder"};
        mono->rainBomb = {"RainBomb"};
        // The spot near the top of the board that the coins have as their target.
        mono->coinMoveTarget = engine->CreateObject("CoinTarget").Self();
        mono->coinMoveTarget.get()->transform().SetPosition({3, 5.9f, 0});
        auto& flyer = driver->gameObject().AddComponent<level::SpawnAndMoveObjects>();
        flyer.flyerTemplate = {"CoinFlyer"};
        launcher = engine->Instantiate("Launcher", {-2.5f, -5, 0});
        shooter = launcher->GetComponentInChildren<shooting::BallShooter>();
        AddBall(2.0f);  // one marble on the board keeps the colours in the launcher
        Seconds(1.3f);
    }
    // Reads the first slot of the launcher, where the bomb and colour items put their special
    // marble. An empty slot is reported as Trace, a type that no row expects, so it fails a check
    // instead of crashing it.
    Type Current() const {
        Sphere* s = shooter->SlotSphere(0);
        return s ? s->type : Type::Trace;
    }
};
}  // namespace

TEST_F(ItemShots, EachKindActsOnceAndUsesTheShotUp) {
    // The effect is tested half a second after the shot is fired, when item and shot have already
    // gone, so it reads only the launcher, the states or the board.
    struct Case {
        const char* item;
        std::function<bool(ItemShots&)> effect;
    };
    const std::vector<Case> cases = {
        {"ItemBomb", [](ItemShots& f) { return f.Current() == Type::Bomb; }},
        {"ItemColor", [](ItemShots& f) { return f.Current() == Type::Color; }},
        {"ItemMultiColor", [](ItemShots& f) { return f.Current() == Type::MultiColor; }},
        {"ItemThunder", [](ItemShots& f) { return f.Current() == Type::Thunder; }},
        {"ItemPause", [](ItemShots&) { return SphereController::isPausing; }},
        {"ItemBackward", [](ItemShots&) { return GameState::IsBackwarding(); }},
        {"ItemRainBomb", [](ItemShots& f) { return f.mono->numDroppingBomb == 1; }},
        {"ItemCoin",
         [](ItemShots& f) {
             int coins = 0;
             for (auto* o : f.engine->AllObjects()) coins += o->GetComponent<level::Coin>() ? 1 : 0;
             return coins > 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        platform::GameObject* item = engine->Instantiate(c.item, {0, 1.5f, 0});
        ASSERT_NE(item, nullptr);
        // A Ref turns empty once its object is destroyed, so it can be asked safely after the
        // contact, where the raw pointer could not.
        platform::Ref<platform::GameObject> itemRef = item->Self();
        GameState::BeginFlying();  // another shot still in the air: its entry must survive
        Sphere* shot = Fire("Sphere2", {0, -0.5f, 0}, {0, 1, 0});
        platform::Ref<Sphere> shotRef = shot->Self<Sphere>();
        Seconds(0.5f);
        // Both outcomes count as used up: the object has gone, or it is still there but marked
        // Destroyed.
        EXPECT_TRUE(!shotRef.get() || shotRef.get()->status == Status::Destroyed) << "the shot is used up";
        EXPECT_EQ(itemRef.get(), nullptr) << "the item goes";
        EXPECT_TRUE(c.effect(*this));
        // Two flights were open, the one begun by hand and the shot's own. A count of 0 would mean
        // the hit closed both, a count of 2 that it closed none.
        EXPECT_EQ(Count(GameState::State::Flying), 1) << "the shot's flight closed, and only that one";
        // Back to a quiet board for the next kind.
        GameState::Init();
        SphereController::isPausing = false;
        // Eight seconds let the timed effects run out. The states are reset again afterwards, so
        // whatever changed them during the wait is not carried into the next kind.
        Seconds(8);
        GameState::Init();
        // The counter is cleared by hand because the coroutines are stopped on the next line, and
        // a rain cut off midway would not bring it back to 0.
        mono->numDroppingBomb = 0;
        mono->StopAllCoroutines();
        // Puts a plain marble into the launcher; the bomb or colour left by one row could
        // otherwise make a later check pass.
        shooter->SpawnBalls(Type::Sphere1, 1);
        Seconds(0.1f);
    }
}

TEST_F(ItemShots, TheItemActsBeforeTheShotExplodesWhicheverSideHearsFirst) {
    // Whichever collider hears first, the result has to be the same, so creating the two objects
    // in either order must not change any check below.
    for (bool itemFirst : {true, false}) {
        SCOPED_TRACE(itemFirst ? "item hears first" : "shot hears first");
        SphereController::isPausing = false;
        GameState::Init();
        platform::GameObject* item = nullptr;
        Sphere* shot = nullptr;
        // Colliders tell their contacts in the order they woke: the older one hears first.
        if (itemFirst) item = engine->Instantiate("ItemPause", {0, 0.6f, 0});
        shot = Fire("Sphere2", {0, 0, 0}, {0, 1, 0});
        if (!itemFirst) item = engine->Instantiate("ItemPause", {0, 0.6f, 0});
        // Read now: both objects are gone after the contact.
        const bool itemOlder = item->GetComponent<platform::Collider>()->colliderSerial() <
                               shot->GetComponent<platform::Collider>()->colliderSerial();
        // Refs are taken before the steps, because the raw pointers are not valid once the contact
        // has destroyed the objects.
        platform::Ref<level::Item> pause = item->GetComponent<level::Item>()->Self<level::Item>();
        platform::Ref<Sphere> shotRef = shot->Self<Sphere>();
        engine->Step(kDt);
        engine->Step(kDt);
        // Confirms that the creation order really gave the wanted collider order; without it both
        // rounds could be testing the same case.
        EXPECT_EQ(itemOlder, itemFirst);
        ASSERT_NE(pause.get(), nullptr) << "a hit item lingers a tenth of a second";
        EXPECT_TRUE(pause.get()->used());
        EXPECT_EQ(pause.get()->flyingSphere.get(), nullptr);  // freed with the shot
        EXPECT_TRUE(SphereController::isPausing);
        EXPECT_EQ(shotRef.get(), nullptr);
        // The whole list is compared: the flight has closed and nothing but Normal is left,
        // neither an extra entry nor a missing one.
        EXPECT_EQ(GameState::states, std::vector<GameState::State>{GameState::State::Normal});
        // Gives the used item time to go before the second round puts another one in the same
        // place.
        Seconds(6);
    }
}

TEST_F(ItemShots, AUsedItemTakesNoSecondShotAndAnItemWithoutEffectJustStopsIt) {
    platform::GameObject* item = engine->Instantiate("ItemBackward", {0, 3, 0});
    auto* backward = item->GetComponent<level::Item>();
    // Both shots start on the item itself, but no step is taken in this test, so physics reports
    // no contact and only the direct calls below count.
    Sphere* first = Fire("Sphere2", {0, 3, 0}, {0, 1, 0});
    Sphere* second = Fire("Sphere3", {0, 3, 0}, {0, 1, 0});
    EXPECT_TRUE(backward->Use(*first));
    EXPECT_FALSE(backward->Use(*second)) << "one shot per item";
    // The second call must not start the effect again; a count of 2 would mean the chain was sent
    // back twice.
    EXPECT_EQ(Count(GameState::State::Backwarding), 1);
    // The marble's own row meets the used item: the second shot explodes on it.
    EXPECT_TRUE(shooting::ItemContact::OnEnter(*second, *item->GetComponent<platform::Collider>()));
    // The used item gives nothing to the second shot but still stops it, so the shot cannot fly on
    // through an item that is about to go.
    EXPECT_EQ(second->status, Status::Destroyed);
    EXPECT_EQ(Count(GameState::State::Flying), 0) << "both flights closed, each once";
    EXPECT_EQ(Count(GameState::State::Backwarding), 1);
    // By now the second shot is Destroyed and no longer flying, so the same contact told twice is
    // turned down and cannot close another flight.
    EXPECT_FALSE(shooting::ItemContact::OnEnter(*second, *item->GetComponent<platform::Collider>())) << "only a flying shot";
}

TEST_F(Items, AnItemNobodyHitsGoesAfterTenSeconds) {
    platform::Ref<platform::GameObject> item = engine->Instantiate("ItemCoin", {0, 2, 0})->Self();
    // The two looks at 9.9 and 10.1 s enclose the ten-second life from both sides.
    Seconds(9.9f);
    EXPECT_NE(item.get(), nullptr);
    Seconds(0.2f);
    EXPECT_EQ(item.get(), nullptr);
}

// Ten seconds of play: time while a dialog or a video holds the level does not count.
TEST_F(Items, AnItemsTenSecondsStandWhileTheLevelIsHeld) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and change only
        // static game state.
        void (*hold)(bool);
    };
    const Case cases[] = {
        {"with a dialog for a while", [](bool on) { GameState::pauseGame = on; }},
        {"with a video for a while", [](bool on) { GameState::videosShowing = on ? 1 : 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Ref<platform::GameObject> item = engine->Instantiate("ItemCoin", {0, 2, 0})->Self();
        Seconds(4);
        c.hold(true);
        // Twelve seconds alone exceed the item's life, so a timer that ran on during the hold
        // would have removed it by now.
        Seconds(12);
        c.hold(false);
        // 4 + 5.9 = 9.9 s of play, though 21.9 s have passed in all; 0.2 s more end the item's
        // time.
        Seconds(5.9f);
        EXPECT_NE(item.get(), nullptr);
        Seconds(0.2f);
        EXPECT_EQ(item.get(), nullptr);
    }
}

// --- the rain of bombs and the hammer ---

namespace {
// Lays out twelve settled marbles as targets for the bombs and the hammer. Five colours in turn
// mean that no two neighbours match, so a marble that goes was struck and not matched.
struct Rain : Items {
    std::vector<Sphere*> seg;
    void SetUp() override {
        Items::SetUp();
        std::vector<std::string> kinds;
        for (int i = 0; i < 12; ++i) kinds.push_back("Sphere" + std::to_string(1 + i % 5));
        seg = AddSegment(kinds, 9.0f);
        Settle(seg, 0.0f);
    }
    // New objects with the component, by id, and when they first showed.
    template <class T>
    void Watch(std::set<uint64_t>& seen, std::vector<float>& when) {
        // The insert succeeds only for an id not met before, so an object is timed once, at the
        // first look that finds it. Call it after each step, or the times come out late.
        for (auto* o : engine->AllObjects())
            if (o->GetComponent<T>() && seen.insert(o->id()).second) when.push_back(platform::Time::time());
    }
};
}  // namespace

TEST_F(Rain, SixBombsFallOnlyWhileTheStateIsNormalAtLeastSixTenthsApart) {
    mono->rainBomb = {"CoinFlyer"};  // a harmless stand-in: the board keeps its marbles
    // The flight is opened before the rain starts, so even the first bomb has to wait for it to
    // end.
    GameState::BeginFlying();
    mono->StartCoroutine(level::RunRainBomb(*mono));
    std::set<uint64_t> seen;
    std::vector<float> when;
    for (int i = 0; i < 120; ++i) {
        engine->Step(kDt);
        Watch<level::Coin>(seen, when);
    }
    EXPECT_TRUE(when.empty()) << "a shot in flight holds the rain";
    // The rain counts as running while it is held back, although no bomb has fallen yet.
    EXPECT_EQ(mono->numDroppingBomb, 1);
    GameState::EndFlying();
    // The step limit ends the loop even if the rain never finishes; the checks below then fail
    // instead of the test hanging.
    for (int i = 0; i < 600 && mono->numDroppingBomb > 0; ++i) {
        engine->Step(kDt);
        Watch<level::Coin>(seen, when);
    }
    ASSERT_EQ(when.size(), 6u);
    // The small allowance covers rounding in the frame times, which are added up as floats.
    for (size_t i = 1; i < when.size(); ++i) EXPECT_GE(when[i] - when[i - 1], 0.6f - 1e-3f);
    EXPECT_EQ(mono->numDroppingBomb, 0);
}

TEST_F(Rain, ABombBurstsTheMarblesAroundWhereItLands) {
    mono->rainBomb = {"RainBomb"};
    mono->StartCoroutine(level::RunRainBomb(*mono));
    std::set<uint64_t> seen;
    std::vector<float> when;
    // Stops at the frame in which the first bomb shows, so the marbles are counted while it is
    // still falling.
    for (int i = 0; i < 60 && when.empty(); ++i) {
        engine->Step(kDt);
        Watch<level::FallingBomb>(seen, when);
    }
    ASSERT_EQ(when.size(), 1u);
    size_t before = ctrl->spheres.size();
    // Long enough for the first bomb to land. Marbles leave the chain's list when they burst, so a
    // shorter list is the proof of a hit.
    Seconds(0.75f);
    EXPECT_LT(ctrl->spheres.size(), before) << "the first bomb landed on the chain";
    // No shot was fired here, so an entry left over would be one that the bomb opened and did not
    // close.
    EXPECT_EQ(Count(GameState::State::Flying), 0) << "the burst closes only the entry the bomb opened";
}

TEST_F(Items, ARainOnAnEmptyBoardEndsAfterSixTenths) {
    mono->rainBomb = {"RainBomb"};
    mono->StartCoroutine(level::RunRainBomb(*mono));
    // With no marble to aim at, the rain still runs at 0.5 s and has ended by 0.7 s, without
    // having dropped a bomb.
    Seconds(0.5f);
    EXPECT_EQ(mono->numDroppingBomb, 1);
    Seconds(0.2f);
    EXPECT_EQ(mono->numDroppingBomb, 0);
    for (auto* o : engine->AllObjects()) EXPECT_EQ(o->GetComponent<level::FallingBomb>(), nullptr);
}

TEST_F(Items, TheTargetChoiceFavoursTheFifthAndSixthAndSparesTheLast) {
    EXPECT_FALSE(level::ChooseTarget(0).has_value());
    engine->random().Seed(3);
    // The choice is random, so the small cases are repeated. One marble gives index 0 although it
    // is also the last, and three give 0 or 1.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(level::ChooseTarget(1), 0u);
        EXPECT_EQ(level::ChooseTarget(2), 0u) << "of two, always the front one";
        EXPECT_LT(*level::ChooseTarget(3), 2u);
    }
    std::vector<int> hits(10);
    for (int i = 0; i < 2000; ++i) ++hits[*level::ChooseTarget(10)];
    EXPECT_EQ(hits[9], 0) << "the last position is never chosen";
    // Six times in ten the choice is index 4 or 5, otherwise one of the first nine evenly.
    // Together the two get 0.6 + 0.4 * 2 / 9, about 0.69, while index 0 gets 0.4 / 9, about 0.04.
    EXPECT_NEAR((hits[4] + hits[5]) / 2000.0, 0.6 + 0.4 * 2 / 9.0, 0.04);
    EXPECT_NEAR(hits[0] / 2000.0, 0.4 / 9, 0.02);
    std::vector<int> five(5);
    for (int i = 0; i < 1000; ++i) ++five[*level::ChooseTarget(5)];
    EXPECT_EQ(five[4], 0) << "fewer than six: no favourites, the last spared";
    // With five marbles the four that can be chosen share evenly, a quarter each.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(five[static_cast<size_t>(k)] / 1000.0, 0.25, 0.05);
}

TEST_F(Items, PositionsInterleaveTheChainsByIndexFromTheFront) {
    auto& other = engine->CreateObject("Chain2").AddComponent<SphereController>();
    other.SetEnabled(false);  // holds marbles only; no board of its own
    driver->sphereControllers.push_back(other.Self<SphereController>());
    // Three marbles here against one in the other chain: the order takes the first of each chain,
    // then goes on with the longer one when the shorter has run out.
    std::vector<Sphere*> a = {AddBall(5), AddBall(4.48f), AddBall(3.96f)};
    auto& b0 = engine->CreateObject("B0").AddComponent<Sphere>();
    b0.transform().SetPosition({0, 2, 0});
    other.spheres.push_back(b0.Self<Sphere>());
    std::vector<Vector3> expected = {{5, 0, 0}, {0, 2, 0}, {4.48f, 0, 0}, {3.96f, 0, 0}};
    EXPECT_EQ(level::GetPositions(), expected);
    EXPECT_EQ(level::GetTotalBalls(), 4);
    // The targets must come in the same order as the positions, since an index chosen for one list
    // is only useful if it means the same marble in the other.
    EXPECT_EQ(level::GetTargets(), (std::vector<Sphere*>{a[0], &b0, a[1], a[2]}));
}

TEST_F(Rain, TheHammerStrikesOneMarbleWithABuaObject) {
    mono->hammer = {"Hammer"};
    mono->cubehammer = {"CubeHammer"};
    engine->random().Seed(8);
    mono->StartCoroutine(level::RunHammer(*mono));
    // One step is enough for the coroutine to bring up the hammer, while the marble is not struck
    // yet.
    engine->Step(kDt);
    platform::GameObject* hammer = engine->Find("Hammer");
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(engine->FindWithTag("bua"), nullptr) << "the blow comes 0.4 s later";
    // The marbles are held by Ref, so those that are destroyed can be counted afterwards as empty
    // references.
    std::vector<platform::Ref<Sphere>> before;
    for (Sphere* s : seg) before.push_back(s->Self<Sphere>());
    Seconds(0.4f);
    platform::GameObject* blow = engine->FindWithTag("bua");
    ASSERT_NE(blow, nullptr);
    int gone = 0;
    for (auto& r : before) gone += r.get() ? 0 : 1;
    // Exactly one: the blow must not take neighbours along as a bomb does, and it must not miss.
    EXPECT_EQ(gone, 1) << "the blow lands on one chain marble, which goes at once";
    platform::Ref<platform::GameObject> blowRef = blow->Self();
    engine->Step(kDt);
    ASSERT_NE(blowRef.get(), nullptr) << "the blow lasts half a second";
    // The blow is still there one step after it was found and has to be gone half a second later,
    // so it cannot go on striking marbles that roll past.
    Seconds(0.5f);
    EXPECT_EQ(blowRef.get(), nullptr);
    EXPECT_EQ(Plays(meta::Sound::Others::FireBall), 1);
    EXPECT_FALSE(engine->log().Contains("no component handles")) << "the strike's clips call nothing unhandled";
}

// The free item of a fourth explosion is met by the shots that fly at it, as a dropped
// item is, and still goes after 8 s when nobody hits it.
TEST_F(ItemShots, AStreaksFreeItemCanBeShot) {
    // The same spot where the set-up placed the launcher.
    driver->attacks.cannonPosition = Vector3{-2.5f, -5, 0};
    auto hitsFreeItem = [&](bool shoot) {
        // Both runs start from the same seed, so they draw the same numbers and differ only in
        // whether a shot is fired.
        engine->random().Seed(11);
        // Three explosions in a row are already counted, so the call below makes the fourth, the
        // one that gives the free item.
        driver->numContinuousExplode = 3;
        driver->GiveCompliment(Run(3, 0, -6));  // off the board, out of the shots' way
        platform::GameObject* item = nullptr;
        for (auto* o : engine->AllObjects())
            if (o->GetComponent<level::Item>()) item = o;
        if (!item) {
            // A failure is added and the lambda returns by hand, because the fatal ASSERT macros
            // work only in functions that return void.
            ADD_FAILURE() << "no free item";
            return false;
        }
        platform::Ref<platform::GameObject> ref = item->Self();
        const Vector3 at = item->transform().position();
        if (shoot) Fire("Sphere2", {at.x, at.y - 1.5f, 0}, {0, 1, 0});
        Seconds(0.5f);
        // Read after half a second, long before the item's own time is up, so an empty reference
        // here means that the shot used it.
        bool hit = !ref.get();
        Seconds(8);
        EXPECT_EQ(ref.get(), nullptr) << "gone after 8 s either way";
        // Whatever effect the item had is undone here, so that the second run starts from the same
        // quiet state as the first.
        GameState::Init();
        mono->numDroppingBomb = 0;
        mono->StopAllCoroutines();
        SphereController::isPausing = false;
        return hit;
    };
    EXPECT_FALSE(hitsFreeItem(false)) << "an item nobody shoots stays until its time is up";
    EXPECT_TRUE(hitsFreeItem(true)) << "a shot flying through the item's place uses it";
}
