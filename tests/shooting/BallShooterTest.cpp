// The launcher: firing under a held touch, the swap on the launcher, the slide and the
// requests deferred behind it, special marbles, vanished colours, aiming, and the board
// boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/Items.h"
#include "meta/CPlayerPrefs.h"
#include "meta/Dialog.h"
#include "meta/DialogController.h"
#include "platform/Animation.h"
#include "platform/Physics.h"
#include "platform/Pictures.h"
#include "shooting/Bound.h"
#include "shooting/ShooterFixture.h"
#include "shooting/ShootingTypes.h"
#include "support/Harness.h"
#include "support/PictureCompare.h"

namespace shootertest {
namespace {

using BallShooterTest = ShooterFixture;

// One press is held across two shots. In the first half the flight closes early and the slide is
// what the next shot waits for; in the second half the slide is long over and the open flight is
// what holds the shot back.
TEST_F(BallShooterTest, HeldTouchFiresAgainOnlyOnceTheFlightIsClosedAndTheSlideIsOver) {
    auto* first = Slot(0);
    auto* next = Slot(1);
    Press(kBoard);
    engine->Step(kDt);
    ASSERT_EQ(Flying().size(), 1u);
    EXPECT_EQ(Flying()[0], first);
    // The slot empties in the frame of the shot, while the marble behind it is still on its way
    // up, so until the slide ends there is nothing to fire.
    EXPECT_EQ(Slot(0), nullptr);
    EXPECT_TRUE(shooter->isReplacing);
    EXPECT_FALSE(core::GameState::IsNormal());
    auto* body = launcher->transform().Find("Body")->gameObject().GetComponent<platform::SkeletonAnimation>();
    EXPECT_EQ(body->currentAnimation(1), "ban1");

    // The flight closes early; the slide still has to end before the held touch fires.
    engine->Step(kDt);
    Land(*first);
    // The slide takes somewhat more than 0.15 s, so 0.08 s falls inside it and the further 0.15 s
    // below carries the test past its end.
    Run(0.08f);
    EXPECT_TRUE(Flying().empty());
    EXPECT_TRUE(shooter->isReplacing);
    Run(0.15f);
    ASSERT_EQ(Flying().size(), 1u) << "the held touch fires the slid marble";
    EXPECT_EQ(Flying()[0], next);

    // While the second one flies nothing more goes, however long the touch is held.
    Run(0.5f);
    EXPECT_EQ(Flying().size(), 1u);
    // A filled slot 0 proves the slide is over, so the flight still open is the reason no third
    // marble went.
    EXPECT_NE(Slot(0), nullptr);
    Release();
    engine->Step(kDt);
    Land(*Flying()[0]);
    Run(0.2f);
    EXPECT_TRUE(Flying().empty()) << "released: no more shots";
    EXPECT_EQ(body->currentAnimation(1), "idle1");
}

// The press on the touch area belongs to the launcher until it is released. isCannonPointerDown
// records that claim, and it has to outlast both the swap and the drag, or the held touch would
// fire as soon as it reached the board.
TEST_F(BallShooterTest, TouchOnTheLauncherSwapsAndFiresNothingEvenDraggedOntoTheBoard) {
    // A launcher built by hand, so both update orders of launcher and touch area are seen.
    launcher->SetActive(false);
    // The launcher must reach the same result whether it reads the press before or after the touch
    // area has handled it in that frame. The test relies on creation order to give the two update
    // orders.
    for (bool touchAreaFirst : {false, true}) {
        SCOPED_TRACE(touchAreaFirst ? "touch area updates first" : "launcher updates first");
        auto& root = engine->CreateObject("Root");
        root.transform().SetPosition({0, -4, 0});
        auto addTouch = [&] {
            auto& t = engine->CreateObject("Touch", &root);
            t.AddComponent<platform::SphereCollider>().radius = 0.5f;
            return &t.AddComponent<shooting::UIEvent>();
        };
        shooting::UIEvent* touch = touchAreaFirst ? addTouch() : nullptr;
        auto& s = engine->CreateObject("Shooter", &root).AddComponent<shooting::BallShooter>();
        if (!touch) touch = addTouch();
        // The order of this loop fixes the slot indices: 0.7 becomes slot 0, the marble to fire,
        // and -0.15 becomes slot 1. With the root at y = -4 they stand at -3.3 and -4.15.
        for (float y : {0.7f, -0.15f}) {
            auto& place = engine->CreateObject("Slot", &root);
            place.transform().SetLocalPosition({0, y, 0});
            s.slots.push_back({place.Self(), {}});
        }
        s.uiEvent = touch->Self<shooting::UIEvent>();
        // The fixture's helpers read the launcher through this pointer, so from here on Slot()
        // reports the one built by hand.
        shooter = &s;
        // Slots are handed over empty; this run gives the launcher time to fill them before the
        // marbles are noted down.
        Run(1.3f);
        auto* a = Slot(0);
        auto* b = Slot(1);
        ASSERT_NE(a, nullptr);
        // The point lies about 0.22 from the centre of the touch area, well inside its radius of
        // 0.5.
        Press({0.2f, -3.9f, 0});  // on the touch area, off the root: a real aim if it fired
        engine->Step(kDt);
        // The slots trade their marbles in the frame of the press, while the marbles themselves
        // still have to travel. Their positions are therefore compared only after the drag, once
        // isExchanging is false.
        EXPECT_EQ(Slot(0), b);
        EXPECT_EQ(Slot(1), a);
        EXPECT_TRUE(s.isExchanging);
        EXPECT_TRUE(s.isCannonPointerDown);
        EXPECT_TRUE(Flying().empty());
        // The drag ends at about (3.9, 3.8), far off the touch area, and lasts longer than the
        // swap. For its last frames the swap no longer blocks a shot, so only the claim on the
        // touch can.
        for (int i = 0; i < 40; ++i) {
            Drag({0.1f * i, -4 + 0.2f * i, 0});
            engine->Step(kDt);
        }
        EXPECT_TRUE(Flying().empty());
        EXPECT_FALSE(s.isExchanging);
        EXPECT_TRUE(support::Near(b->transform().position(), s.slots[0].transform->transform().position()));
        EXPECT_TRUE(support::Near(a->transform().position(), s.slots[1].transform->transform().position()));
        Release();
        engine->Step(kDt);
        EXPECT_FALSE(s.isCannonPointerDown);
        Press(kBoard);
        engine->Step(kDt);
        ASSERT_EQ(Flying().size(), 1u) << "a new touch on the board fires";
        EXPECT_EQ(Flying()[0], b);
        Release();
        // The flight is closed before its launcher is destroyed, so the second round does not
        // begin with a flight still open.
        Land(*b);
        engine->Destroy(&root);
        engine->Step(kDt);
    }
}

// The hint is answered by doing what it teaches: the touch starts a swap, and the swap both takes
// the panel down and stores the hint as done.
TEST_F(BallShooterTest, SwapOnTheLauncherMarksTheSwapHintDone) {
    meta::CPlayerPrefs::useRijndael(true);
    engine->Instantiate("GuidePanels");
    engine->Step(kDt);
    auto* guides = level::GuideController::instance;
    ASSERT_NE(guides, nullptr);
    // Level 1 brings the panel up after five shots; here it comes up at once.
    for (auto* o : engine->AllObjects())
        for (auto* g : o->GetComponents<level::Guide>())
            if (g->type == level::Guide::Type::SwitchBalls) g->afterShots = 0;
    guides->Show(level::Guide::Type::SwitchBalls);
    ASSERT_TRUE(guides->IsShowing(level::Guide::Type::SwitchBalls));
    // Where the levels put the launcher, below the hint panel (a press on the panel is the
    // interface's, not the launcher's).
    launcher->transform().SetPosition({0, -4.8f, 0});
    Press({0.2f, -4.7f, 0});
    engine->Step(kDt);
    EXPECT_TRUE(shooter->isExchanging);
    // Checked one frame after the press, while the marbles are still changing places: the hint
    // goes when the swap starts, not when it ends.
    EXPECT_FALSE(guides->IsShowing(level::Guide::Type::SwitchBalls));
    EXPECT_TRUE(level::Guide::IsDone(level::Guide::Type::SwitchBalls));
}

// A shot leaves slot 0 empty until its slide ends. Swapping at that moment would trade a marble
// for nothing and disturb the one being moved, so the request is refused and neither slot changes.
TEST_F(BallShooterTest, SwapDuringTheSlideDoesNothing) {
    auto* next = Slot(1);
    shooter->Shoot(kBoard);
    shooter->ExchangeBalls();
    EXPECT_FALSE(shooter->isExchanging);
    EXPECT_EQ(Slot(0), nullptr);
    EXPECT_EQ(Slot(1), next);
}

// Requests made while marbles move wait in applyUpdate. It has room for one, so a later request
// overwrites an earlier one: after a bomb and then a colour, the slide ends with a colour marble
// and no bomb was ever made.
TEST_F(BallShooterTest, RequestsDuringASlideOrSwapWaitForItsEndAndOnlyTheLastOneCounts) {
    struct Case {
        const char* name;
        bool swap;  // a swap instead of a shot's slide
        std::function<void(shooting::BallShooter&)> requests;
        Type want;
    };
    const Case cases[] = {
        {"bomb in a slide", false, [](auto& s) { s.CreateBomb(); }, Type::Bomb},
        {"bomb then colour in a slide", false, [](auto& s) { s.CreateBomb(); s.CreateColor(); }, Type::Color},
        {"colour then fire in a swap", true, [](auto& s) { s.CreateColor(); s.CreateFire(); }, Type::Fire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.swap) {
            shooter->ExchangeBalls();
            ASSERT_TRUE(shooter->isExchanging);
        } else {
            shooter->Shoot(kBoard);
            ASSERT_TRUE(shooter->isReplacing);
            // Closing the flight at once leaves the slide as the only thing the request waits for.
            Land(*Flying()[0]);
        }
        // The two movements keep their slots differently. A swap trades the entries at its start,
        // so the current marble is already in slot 0; in a slide the marble stays listed in slot 1
        // until it arrives.
        auto* moving = c.swap ? Slot(0) : Slot(1);
        c.requests(*shooter);
        Run(0.1f);
        EXPECT_EQ(c.swap ? Slot(0) : Slot(1), moving) << "unchanged while it moves";
        Run(0.2f);
        ASSERT_NE(Slot(0), nullptr);
        EXPECT_EQ(Slot(0)->type, c.want);
        EXPECT_FALSE(static_cast<bool>(shooter->applyUpdate));
        // The count covers every object in the engine, not just the slots, so a special marble
        // created for the overwritten request and then left lying about would raise it to 2.
        int specials = 0;
        for (auto* o : engine->AllObjects())
            if (auto* s = o->GetComponent<chain::Sphere>(); s && !chain::Sphere::IsNormal(s->type)) ++specials;
        EXPECT_EQ(specials, 1) << "the earlier request left nothing behind";
        EXPECT_TRUE(core::GameState::IsNormal());
        shooter->SpawnBalls(Type::Sphere1);  // plain marbles again for the next case
    }
}

// With nothing moving, a request still waits for the next frame. Five of the six kinds change slot
// 0 alone; MultiColor changes both slots.
TEST_F(BallShooterTest, SpecialRequestsChangeTheCurrentMarbleOrBothAndKeepOneOfTheSameKind) {
    struct Case {
        // A function object rather than a member pointer: g++ 12 with the sanitizers
        // miscompiles member-pointer calls from a local table.
        std::function<void(shooting::BallShooter&)> op;
        Type want;
        bool both;
    };
    const Case cases[] = {
        {[](auto& s) { s.CreateMultiColors(); }, Type::MultiColor, true},
        {[](auto& s) { s.CreateBomb(); }, Type::Bomb, false},
        {[](auto& s) { s.CreateThunder(); }, Type::Thunder, false},
        {[](auto& s) { s.CreateFire(); }, Type::Fire, false},
        {[](auto& s) { s.CreateUltimate(); }, Type::Ultimate, false},
        {[](auto& s) { s.CreateColor(); }, Type::Color, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::ToString(c.want));
        shooter->SpawnBalls(Type::Sphere2);
        auto* next = Slot(1);
        // A request that used up a shot closes that shot's flight.
        chain::Sphere* used = chain::SphereController::Spawn(Type::Sphere1);
        // This marble never sat in a launcher slot, so it is given the status of a waiting one by
        // hand before it flies.
        used->status = Status::Preparing;
        used->Fly();
        // Destroying the marble below does not close its flight; the launcher now owes that and
        // settles it when it applies the request. The IsNormal check a frame later would fail if
        // the flight stayed open.
        shooter->TakeOverFlight(*used);
        used->MyDestroy();
        c.op(*shooter);
        EXPECT_EQ(Slot(0)->type, Type::Sphere2) << "applied on the next frame";
        engine->Step(kDt);
        EXPECT_TRUE(core::GameState::IsNormal());
        EXPECT_EQ(Slot(0)->type, c.want);
        if (c.both) {
            EXPECT_EQ(Slot(1)->type, c.want);
        } else {
            // Comparing the pointer, not the type, also catches a marble replaced by another of
            // the same colour.
            EXPECT_EQ(Slot(1), next);
        }
        // The second request of the same kind must not respawn the marble: the same object stays,
        // still Preparing and still at its slot.
        auto* special = Slot(0);
        c.op(*shooter);
        engine->Step(kDt);
        EXPECT_EQ(Slot(0), special) << "the same kind again keeps the marble";
        EXPECT_EQ(special->status, Status::Preparing);
        EXPECT_TRUE(support::Near(special->transform().position(), launcher->transform().Find("Slot0")->position()));
    }
}

TEST_F(BallShooterTest, VanishedColoursAreDroppedButSpecialMarblesStay) {
    struct Case {
        Type held;
        bool replaced;
    };
    // Not every special marble stays. MultiColor, Bomb and Color are kept although the board has
    // no such type, while Fire, Thunder and Ultimate are replaced just like a vanished colour.
    const Case cases[] = {
        {Type::Sphere3, true},     {Type::Sphere1, false}, {Type::MultiColor, false}, {Type::Bomb, false},
        {Type::Color, false},      {Type::Fire, true},     {Type::Thunder, true},     {Type::Ultimate, true},
    };
    // The board holds a single colour, so a replacement can only be Sphere1 and the result does
    // not depend on chance.
    chain::SphereController::currentTypes = {{Type::Sphere1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(core::ToString(c.held));
        shooter->SpawnBalls(Type::Sphere1);
        // The count of 1 limits this call to slot 0; slot 1 keeps the Sphere1 from the call
        // before, which is still on the board and so must survive the update.
        shooter->SpawnBalls(c.held, 1);
        auto* held = Slot(0);
        auto* next = Slot(1);
        ASSERT_EQ(held->type, c.held);
        // Nothing is moving, so the update takes effect inside this call. That differs from the
        // Create requests, which wait for a frame even on a resting launcher.
        shooter->UpdateBalls();
        EXPECT_EQ(Slot(1), next) << "a colour still on the board stays";
        if (c.replaced) {
            EXPECT_NE(Slot(0), held);
            EXPECT_EQ(Slot(0)->type, Type::Sphere1) << "the new marble shows a board colour";
        } else {
            EXPECT_EQ(Slot(0), held);
        }
        EXPECT_FALSE(static_cast<bool>(shooter->applyUpdate));
        // The frame lets a removal that is carried out at its end finish before marbles and
        // shadows are counted.
        engine->Step(kDt);
        auto [shadows, shadowed] = ShadowsAndShadowed();
        EXPECT_EQ(shadows, shadowed) << "a dropped marble takes its shadow along";
    }
}

// The refresh falls into the slide, so it waits like a special request. Both marbles are Sphere2
// and the board has only Sphere4: slot 1 still shows Sphere2 right after the call, and both slots
// show Sphere4 once the slide is over.
TEST_F(BallShooterTest, UpdateBallsDuringTheSlideRunsWhenItEnds) {
    chain::SphereController::currentTypes = {{Type::Sphere4, 1}};
    shooter->SpawnBalls(Type::Sphere2);
    shooter->Shoot(kBoard);
    Land(*Flying()[0]);
    shooter->UpdateBalls();
    EXPECT_EQ(Slot(1)->type, Type::Sphere2);
    Run(0.25f);
    EXPECT_EQ(Slot(0)->type, Type::Sphere4) << "the slid marble's colour had gone";
    EXPECT_EQ(Slot(1)->type, Type::Sphere4);
}

// Each open flight is one Flying entry in GameState, and the entries do not say whose they are.
// The launcher may therefore close one only for a shot handed to it. Closing one for a booster
// would end the wait for a marble still in the air; forgetting one would block firing for good.
TEST_F(BallShooterTest, TheLauncherClosesOnlyTheFlightsHandedToItAndNeverLosesOne) {
    struct Case {
        const char* name;
        bool inSlide;       // the request comes while the shot's slide is still running
        bool viaItem;       // a second shot used up on a colour item asks, not a booster
        bool refreshAfter;  // an explosion's vanished-colour refresh replaces the request
        int flyingAfter;    // Flying entries once the launcher is done
    };
    // In the item cases two flights are open, the first shot and the one used up on the item. The
    // launcher closes the second, so 2 - 1 = 1 remains. A booster uses up no shot, so its single
    // entry stays at 1.
    const Case cases[] = {
        {"booster while the shot flies", false, false, false, 1},
        {"booster in the slide while the shot flies", true, false, false, 1},
        {"item in the slide", true, true, false, 1},
        {"item in the slide, then a refresh", true, true, true, 1},
    };
    // This counts entries in the state list, whereas Flying() lists marbles. The two can differ,
    // as when a marble is used up and its entry still waits to be closed.
    auto flying = [] {
        return std::count(core::GameState::states.begin(), core::GameState::states.end(), core::GameState::State::Flying);
    };
    chain::SphereController::currentTypes = {{Type::Sphere1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state list is static, so it is set up anew to keep an entry left by a failed case
        // out of the next count.
        core::GameState::Init();
        shooter->SpawnBalls(Type::Sphere1);
        Run(0.05f);
        shooter->Shoot(kBoard);
        ASSERT_EQ(Flying().size(), 1u);
        chain::Sphere* shot = Flying()[0];
        // A quarter of a second outlasts the slide but not the flight, which leaves the shot in
        // the air as the only thing open.
        if (!c.inSlide) Run(0.25f);
        ASSERT_EQ(shooter->isReplacing, c.inSlide);
        if (c.viaItem) {
            // The launcher cannot fire during its own slide, so the second shot is spawned and
            // sent off directly.
            chain::Sphere* second = chain::SphereController::Spawn(Type::Sphere1);
            second->status = Status::Preparing;
            second->Fly();
            platform::GameObject* item = engine->Instantiate("ItemColor", {0, 2, 0});
            ASSERT_NE(item, nullptr);
            // Using the item both asks the launcher for a Color marble and hands it the flight of
            // the marble that was used up.
            ASSERT_TRUE(item->GetComponent<level::Item>()->Use(*second));
        } else {
            shooter->CreateBomb();
        }
        // The refresh takes the one waiting place and so drops the item's request. The flight
        // handed over with that request must still be closed, which is why it cannot be tied to
        // the request itself.
        if (c.refreshAfter) shooter->UpdateBalls();
        Run(0.3f);
        EXPECT_FALSE(shooter->isReplacing);
        EXPECT_EQ(flying(), c.flyingAfter) << "the first shot is still in the air";
        // After a refresh the Color request is gone, so the special marble is expected only in the
        // other cases.
        if (!c.refreshAfter) {
            EXPECT_EQ(Slot(0)->type, c.viaItem ? Type::Color : Type::Bomb);
        }
        Land(*shot);
        // Landing the first shot closes the last entry. An entry closed too few by the launcher
        // would still be in the list here.
        EXPECT_TRUE(core::GameState::IsNormal()) << "nothing left open once it lands";
    }
}

TEST_F(BallShooterTest, LinearLaunchersFollowTheTouchAndFireAlongTheirAxisAtTheirSpeed) {
    struct Case {
        shooting::BallShooter::Type type;
        float tocBan;
        Vector3 touch, root, flight;
    };
    using T = shooting::BallShooter::Type;
    // Up and Down take the touch's x and keep their own y; Left and Right take its y and keep
    // their x. A touch at (3, 2) moves an Up launcher from (0, -4.8) to (3, -4.8). The flight is
    // the axis times tocBan, so 0.3 gives (0, 0.3, 0).
    const Case cases[] = {
        {T::Up, 1.0f, {3, 2, 0}, {3, -4.8f, 0}, {0, 1, 0}},
        {T::Up, 0.3f, {3, 2, 0}, {3, -4.8f, 0}, {0, 0.3f, 0}},
        {T::Down, 1.0f, {-1, -6, 0}, {-1, -4.8f, 0}, {0, -1, 0}},
        {T::Left, 1.0f, {-2, 1, 0}, {0, 1, 0}, {-1, 0, 0}},
        {T::Right, 0.3f, {2, -1, 0}, {0, -1, 0}, {0.3f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        core::Attacks level;
        level.shooterType = c.type;
        level.cannonPosition = Vector3{0, -4.8f, 0};
        shooter->SetUp(level);
        // The speed factor is set after SetUp, so the value from the table is the one in force
        // when the marble is fired.
        shooter->tocBan = c.tocBan;
        ASSERT_EQ(shooter->type, c.type);
        EXPECT_TRUE(support::Near(launcher->transform().position(), {0, -4.8f, 0}));
        Press(c.touch);
        engine->Step(kDt);
        // The touch is let go before the next frames, so it can neither move the launcher again
        // nor fire the marble that slides up.
        Release();
        ASSERT_EQ(Flying().size(), 1u);
        auto* ball = Flying()[0];
        EXPECT_TRUE(support::Near(launcher->transform().position(), c.root));
        EXPECT_TRUE(support::Near(ball->flyingDirection, c.flight));
        Vector3 before = ball->transform().position();
        engine->Step(kDt);
        // Speed is 12 units per second times the length of the flight vector: with tocBan at 0.3
        // the marble covers 3.6 units per second.
        EXPECT_TRUE(support::Near(ball->transform().position() - before, c.flight * (12 * kDt)));
        // The root turns to the (nearly) axis-aligned aim.
        EXPECT_LT(Vector3::Angle(launcher->transform().up(), c.flight), 0.1f);
        Land(*ball);
        Run(0.25f);
        // The turn towards the last aim is undone by hand, so each case starts from the same
        // rotation.
        launcher->transform().SetRotation({});
    }
}

// The level sets a launcher type but no cannonPosition. SetUp must take over the type and leave
// the position alone, not fall back to the origin.
TEST_F(BallShooterTest, LevelWithoutAPlaceLeavesTheLauncherWhereTheSceneHasIt) {
    launcher->transform().SetPosition({1, 2, 0});
    core::Attacks level;
    level.shooterType = shooting::BallShooter::Type::Left;
    shooter->SetUp(level);
    EXPECT_EQ(shooter->type, shooting::BallShooter::Type::Left);
    EXPECT_TRUE(support::Near(launcher->transform().position(), {1, 2, 0}));
}

TEST_F(BallShooterTest, RotateAimsAtTheTouchWithAUnitDirection) {
    launcher->transform().SetPosition({0, -4.8f, 0});
    shooter->tocBan = 0.3f;  // no effect on this type
    shooter->Shoot({3, -0.8f, 0});
    ASSERT_EQ(Flying().size(), 1u);
    // From the root at (0, -4.8) to the touch at (3, -0.8) is (3, 4), of length 5, which gives
    // (0.6, 0.8). A tocBan of 0.3 would shorten it to (0.18, 0.24) if it applied here.
    EXPECT_TRUE(support::Near(shooter->currentDirection, {0.6f, 0.8f, 0}));
    EXPECT_TRUE(support::Near(Flying()[0]->flyingDirection, {0.6f, 0.8f, 0}));
    EXPECT_TRUE(support::Near(chain::Sphere::launcherDirection, {0.6f, 0.8f, 0}));
    EXPECT_TRUE(support::Near(launcher->transform().up(), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(support::Near(launcher->transform().position(), {0, -4.8f, 0}));

    nlohmann::json dump;
    shooter->DumpState(dump);
    EXPECT_EQ(dump["shooterType"], "Rotate");
    // Taken in the middle of the slide: the fired marble has left slot 0 and the one moving up is
    // still listed in slot 1.
    EXPECT_TRUE(dump["slots"][0].is_null());
    EXPECT_TRUE(dump["slots"][1].is_string());
    EXPECT_EQ(dump["isReplacing"], true);
    EXPECT_EQ(dump["isExchanging"], false);
    // canShoot stays true during a slide; it is not a sign that a marble is ready. The stunned
    // case in the next-but-one test is what sets it to false.
    EXPECT_EQ(dump["canShoot"], true);
    // tocBan is a float, and 0.3 widened to double is not exactly 0.3, hence the tolerance.
    EXPECT_NEAR(dump["tocBan"].get<double>(), 0.3, 1e-6);
    EXPECT_NEAR(dump["currentDirection"][1].get<double>(), 0.8, 1e-4);
}

TEST_F(BallShooterTest, RotateTouchOnTheRootItselfFiresNothing) {
    // Reached when the touch area is off; a marble with no direction would never land.
    launcher->transform().Find("TouchArea")->gameObject().SetActive(false);
    Press({0, 0, 0});
    engine->Step(kDt);
    EXPECT_TRUE(Flying().empty());
    // The shot has to be refused before the slot is emptied and a flight opened; otherwise a
    // marble would be lost or the state would never return to normal.
    EXPECT_NE(Slot(0), nullptr);
    EXPECT_TRUE(core::GameState::IsNormal());
}

TEST_F(BallShooterTest, NoShotWhileTheLevelOrTheLauncherForbidsIt) {
    struct Case {
        const char* name;
        std::function<void()> block, unblock;
    };
    platform::GameObject& dialogs = engine->CreateObject("Dialogs");
    auto& ctrl = dialogs.AddComponent<meta::DialogController>();
    auto& dialog = engine->CreateObject("Dialog").AddComponent<meta::Dialog>();
    // Each case gives a way to forbid the shot and the way to lift it again, so the cases share
    // one launcher and leave nothing behind for the next.
    const Case cases[] = {
        {"dialog", [&] { ctrl.current = dialog.Self<meta::Dialog>(); }, [&] { ctrl.current.reset(); }},
        {"level over", [&] { driver->status = level::MainController::Status::Completed; },
         [&] { driver->status = level::MainController::Status::Playing; }},
        {"bombs raining", [&] { mono->numDroppingBomb = 1; }, [&] { mono->numDroppingBomb = 0; }},
        {"stunned", [&] { shooter->canShoot = false; }, [&] { shooter->canShoot = true; }},
        {"chain busy", [] { core::GameState::BeginReversing(); }, [] { core::GameState::EndReversing(); }},
    };
    engine->Step(kDt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.block();
        Press(kBoard);
        Run(0.2f);
        EXPECT_TRUE(Flying().empty());
        c.unblock();
        // No new press is made. The launcher looks at the held touch every frame, so a single
        // frame after the obstacle goes is enough to fire.
        engine->Step(kDt);
        ASSERT_EQ(Flying().size(), 1u) << "the same held touch fires once nothing forbids it";
        Release();
        Land(*Flying()[0]);
        // The slide must finish here. If it ran on into the next case, an empty slot 0 could hide
        // a block that does not work.
        Run(0.25f);
    }
}

// The box is 4 units wide and centred on its object, so the board reaches 2 units to each side of
// it. The base SetUp runs first because it provides the engine.
struct BoundTest : ShooterFixture {
    platform::GameObject* bound = nullptr;
    void SetUp() override {
        ShooterFixture::SetUp();
        bound = &engine->CreateObject("Bound");
        bound->AddComponent<platform::BoxCollider>().size = {4, 4, 4};
        bound->AddComponent<shooting::Bound>();
        engine->Step(kDt);
    }
};

TEST_F(BoundTest, AFiredMarbleLeavingTheBoardIsRemovedAndTheLauncherFiresAgain) {
    Press({0, 5, 0});
    engine->Step(kDt);
    ASSERT_EQ(Flying().size(), 1u);
    // The Ref turns null once the marble is destroyed, so it can be checked after the removal,
    // where a plain pointer would dangle.
    platform::Ref<chain::Sphere> shot = Flying()[0]->Self<chain::Sphere>();
    Run(0.05f);
    EXPECT_NE(shot.get(), nullptr) << "still inside";
    Run(0.1f);  // 12 units per second: out past y = 2 + radius after about 0.13 s
    EXPECT_EQ(shot.get(), nullptr);
    EXPECT_TRUE(core::GameState::IsNormal());
    // The flight is closed and the touch still held, yet nothing has fired: at about 0.15 s the
    // slide is still running.
    EXPECT_TRUE(Flying().empty());
    Run(0.06f);  // the slide ends
    EXPECT_EQ(Flying().size(), 1u) << "the held touch fired the next marble";
    Release();
}

TEST_F(BoundTest, AChainMarbleLeavingTheBoardIsIgnored) {
    auto* ball = chain::SphereController::Spawn(Type::Sphere2);
    ASSERT_NE(ball, nullptr);
    platform::Ref<chain::Sphere> ref = ball->Self<chain::Sphere>();
    Run(0.05f);
    // x = 5 is far beyond the edge at 2. The boundary removes marbles that were fired; this one is
    // Moving as part of a chain and must keep both its status and its place in the game.
    ball->transform().SetPosition({5, 0, 0});
    Run(0.05f);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_EQ(ref->status, Status::Moving);
    EXPECT_TRUE(core::GameState::IsNormal());
}

// The play scene as shipped: one launcher, a boundary, and the launcher's clips for every
// look the tier can reach.
TEST(LauncherContent, PlaySceneHasTheLauncherTheBoundaryAndEveryLookClip) {
    // This test does not use the fixture, so it resets the static chain state itself, here against
    // earlier tests and at the end for later ones.
    chaintest::ResetChainStatics();
    platform::Engine engine(platform::EngineConfig{.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false});
    support::StartGame(engine);
    engine.LoadSceneNow(2);
    std::vector<shooting::BallShooter*> shooters;
    for (auto* o : engine.AllObjects())
        if (auto* s = o->GetComponent<shooting::BallShooter>()) shooters.push_back(s);
    ASSERT_EQ(shooters.size(), 1u);
    EXPECT_EQ(shooting::BallShooter::instance, shooters[0]);
    EXPECT_EQ(shooters[0]->slots.size(), 2u);
    EXPECT_NE(shooters[0]->uiEvent.get(), nullptr);
    EXPECT_EQ(shooters[0]->uiEvent->tag(), "Cannon");
    EXPECT_NE(engine.FindObjectOfType<shooting::Bound>(), nullptr);
    auto* mono = core::MonoUtils::instance;
    ASSERT_NE(mono, nullptr);
    // One look is checked even when levelCannon is empty. With three entries the loop asks for
    // ban1 to ban3 and idle1 to idle3, the firing and resting clips; a missing one would leave a
    // launcher look without its animation.
    const int looks = std::max<int>(1, static_cast<int>(mono->levelCannon.size()));
    auto& clips = engine.tweens().animations();
    for (int n = 1; n <= looks; ++n) {
        EXPECT_NE(clips.FindClip("ban" + std::to_string(n)), nullptr) << n;
        EXPECT_NE(clips.FindClip("idle" + std::to_string(n)), nullptr) << n;
    }
    EXPECT_TRUE(platform::Pictures::Has("cannon"));
    chaintest::ResetChainStatics();
}

}  // namespace
}  // namespace shootertest
