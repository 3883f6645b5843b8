/*
 * Checks the tweens that move, scale and count values over time, by stepping an engine a known
 * number of frames and comparing positions, callbacks and log entries with worked-out numbers. The
 * arithmetic rests on sixty frames to a second of unscaled time, so a 0.5 second tween ends on
 * frame 30. Tests start tweens through the static Tween calls, advance them with Steps, then read
 * the result from the object or from engine.tweens(). Completion callbacks write to locals of the
 * test by reference. The play-time test also replaces a process-wide hook and puts the old one
 * back at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "support/Harness.h"

using namespace platform;

namespace {
using support::kDt;

// Counts calls that arrive by method name instead of through a lambda, so a test can put two on
// one object and see whether each was reached.
class Receiver : public Component {
public:
    int moved = 0;
    void OnMoveComplete() { ++moved; }
};

// GoogleTest builds a new fixture for each test, so tweens, objects, log entries and time scale do
// not carry over from one test to the next.
struct TweenTest : ::testing::Test {
    Engine engine{{.echoLog = false}};
    // The string given to Method is what a tween's .oncomplete has to spell exactly; the C++
    // method name alone does not bind it.
    TweenTest() { engine.registry().Register<Receiver>("TweenTestReceiver").Method("OnMoveComplete", &Receiver::OnMoveComplete); }
    void Steps(int n) {
        support::StepFrames(engine, n);
    }
    // Reads the world position; tests that care about the parent-relative one call localPosition()
    // themselves.
    Vector3 Pos(GameObject& o) { return o.transform().position(); }
};

}  // namespace

TEST_F(TweenTest, MoveArrivesExactlyOnTheExpectedFrame) {
    struct Case {
        const char* what;
        TweenArgs args;
        Vector3 target;
        float timeScale;
        int frames;
    };
    // The frame count is (delay + duration) * 60 / timeScale, and with a speed the duration is
    // distance / speed. For the diagonal, (0.6, 0.8) has length 1, so 1 / 3 second is 20 frames;
    // measuring per axis would give another number. Half time scale turns 30 frames into 60.
    const Case cases[] = {
        {"time", {.time = 0.5f}, {2, 0, 0}, 1, 30},
        {"speed", {.speed = 4}, {2, 0, 0}, 1, 30},
        {"speed, diagonal", {.speed = 3}, {0.6f, 0.8f, 0}, 1, 20},
        {"delay then time", {.time = 0.5f, .delay = 0.25f}, {2, 0, 0}, 1, 45},
        {"eased", {.time = 0.5f, .ease = EaseType::EaseOutBack}, {-1, 3, 2}, 1, 30},
        {"half time scale", {.time = 0.5f}, {2, 0, 0}, 0.5f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine is shared by the cases, so each one sets its own scale and moves a new object
        // that starts at the origin.
        engine.time().timeScale = c.timeScale;
        GameObject& o = engine.CreateObject(c.what);
        int done = 0;
        // The table is const and the callback must refer to this iteration's counter, so the
        // arguments are copied before it is added. The tween has to finish within the iteration,
        // because done goes out of scope with it.
        TweenArgs args = c.args;
        args.onComplete = [&] { ++done; };
        TweenId id = Tween::MoveTo(o, c.target, args);
        // Stopping one frame short pins the arrival from both sides: still running here, finished
        // after one more step.
        Steps(c.frames - 1);
        EXPECT_NE(Pos(o), c.target);
        EXPECT_TRUE(engine.tweens().IsRunning(id));
        EXPECT_EQ(done, 0);
        Steps(1);
        // Exact equality is intended: the last frame must store the target itself, not an
        // interpolated value with rounding left in it.
        EXPECT_EQ(Pos(o), c.target);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(engine.tweens().IsRunning(id));
        // Further frames show that completion fires once and that nothing moves the object
        // afterwards.
        Steps(5);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Pos(o), c.target);
    }
}

TEST_F(TweenTest, LinearMoveIsHalfwayAtHalfTime) {
    GameObject& o = engine.CreateObject("o");
    o.transform().SetPosition({1, 1, 0});
    // No ease is given, so the midpoint also pins the default to linear: from (1, 1) to (3, 5),
    // half of the way is (2, 3).
    Tween::MoveTo(o, {3, 5, 0}, {.time = 1});
    Steps(30);
    EXPECT_TRUE(support::Near(Pos(o), {2, 3, 0}));
}

TEST(Ease, CurveTable) {
    struct Case {
        EaseType type;
        float t, expected;
    };
    // Mid values from the closed forms; in-out curves are probed at a quarter.
    const Case cases[] = {
        {EaseType::Linear, 0.5f, 0.5f},
        {EaseType::EaseInQuad, 0.5f, 0.25f},
        {EaseType::EaseOutQuad, 0.5f, 0.75f},
        {EaseType::EaseInOutQuad, 0.25f, 0.125f},
        {EaseType::EaseInCubic, 0.5f, 0.125f},
        {EaseType::EaseOutCubic, 0.5f, 0.875f},
        {EaseType::EaseInOutCubic, 0.25f, 0.0625f},
        {EaseType::EaseInSine, 0.5f, 0.2928932f},
        {EaseType::EaseOutSine, 0.5f, 0.7071068f},
        {EaseType::EaseInOutSine, 0.25f, 0.1464466f},
        {EaseType::EaseOutBack, 0.5f, 1.0876975f},
        {EaseType::Spring, 0.5f, 1.0883883f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The ends are compared exactly and inputs outside 0 to 1 must clamp. EaseOutBack and
        // Spring rise above 1 on the way, so clamping belongs to the input, not to the result.
        EXPECT_EQ(Ease(c.type, 0), 0.0f);
        EXPECT_EQ(Ease(c.type, 1), 1.0f);
        EXPECT_EQ(Ease(c.type, -0.5f), 0.0f);
        EXPECT_EQ(Ease(c.type, 2), 1.0f);
        EXPECT_NEAR(Ease(c.type, c.t), c.expected, 1e-5f);
    }
    // In-out curves are symmetric about the middle.
    for (EaseType t : {EaseType::EaseInOutQuad, EaseType::EaseInOutCubic, EaseType::EaseInOutSine})
        EXPECT_NEAR(Ease(t, 0.3f) + Ease(t, 0.7f), 1.0f, 1e-5f);
}

TEST_F(TweenTest, LoopRestartsAndPingPongReturns) {
    GameObject& loop = engine.CreateObject("loop");
    GameObject& pong = engine.CreateObject("pong");
    int done = 0;
    Tween::MoveTo(loop, {1, 0, 0}, {.time = 1, .loop = LoopType::Loop, .onComplete = [&] { ++done; }});
    Tween::MoveTo(pong, {1, 0, 0}, {.time = 1, .loop = LoopType::PingPong, .onComplete = [&] { ++done; }});
    struct Sample {
        int frame;
        float loopX, pongX;
    };
    // Frame 105 is the sample that tells the two modes apart: 1.75 trips in, the loop is at 0.75
    // of a new run while the ping-pong is on its way back at 0.25. By frame 165, 2.75 trips in,
    // both move forward again. Frames 60 and 120, where the loop jumps back, are left out.
    const Sample samples[] = {{30, 0.5f, 0.5f}, {59, 59 / 60.0f, 59 / 60.0f}, {90, 0.5f, 0.5f},
                              {105, 0.75f, 0.25f}, {150, 0.5f, 0.5f}, {165, 0.75f, 0.75f}};
    int at = 0;
    for (const Sample& s : samples) {
        // Sample frames are counted from the start, so only the difference from the previous
        // sample is stepped.
        Steps(s.frame - at);
        at = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_NEAR(Pos(loop).x, s.loopX, 1e-4f);
        EXPECT_NEAR(Pos(pong).x, s.pongX, 1e-4f);
    }
    EXPECT_EQ(done, 0) << "looping tweens never complete";
    EXPECT_EQ(engine.tweens().Count(), 2u);
}

TEST_F(TweenTest, WaypointPathKeepsPaceAndPassesEveryPoint) {
    GameObject& o = engine.CreateObject("o");
    int done = 0;
    // The object's own position at the origin is the start of the path, which makes the segments
    // 1, 1 and 2 units long.
    const std::vector<Vector3> path{{1, 0, 0}, {1, 1, 0}, {3, 1, 0}};
    Tween::MoveTo(o, path, {.speed = 1, .onComplete = [&] { ++done; }});
    // Length 4 at one unit a second: 240 frames, and constant pace on every segment.
    const std::pair<int, Vector3> samples[] = {{30, {0.5f, 0, 0}}, {60, {1, 0, 0}},  {90, {1, 0.5f, 0}},
                                               {120, {1, 1, 0}},  {180, {2, 1, 0}}, {239, {3 - 1 / 60.0f, 1, 0}}};
    int at = 0;
    for (const auto& [frame, where] : samples) {
        Steps(frame - at);
        at = frame;
        SCOPED_TRACE(frame);
        EXPECT_TRUE(support::Near(Pos(o), where));
    }
    EXPECT_EQ(done, 0);
    Steps(1);
    EXPECT_EQ(Pos(o), path.back());
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PathEasingAppliesToTheWholeTrip) {
    GameObject& o = engine.CreateObject("o");
    // The curve runs over the total length of 2. At t = 0.25 it gives 0.125, so 0.25 units; easing
    // each segment by itself would already put x at 0.5 there.
    Tween::MoveTo(o, std::vector<Vector3>{{1, 0, 0}, {1, 1, 0}}, {.time = 2, .ease = EaseType::EaseInOutQuad});
    Steps(30);  // a quarter of the time, an eighth of the way
    EXPECT_TRUE(support::Near(Pos(o), {0.25f, 0, 0}));
    Steps(30);  // halfway in time and in distance: the corner
    EXPECT_TRUE(support::Near(Pos(o), {1, 0, 0}));
    Steps(60);
    EXPECT_EQ(Pos(o), Vector3(1, 1, 0));
}

TEST_F(TweenTest, TwoDimensionalAndLocalModes) {
    GameObject& flat = engine.CreateObject("flat");
    flat.transform().SetPosition({0, 0, 5});
    // With twoD the target's z of -7 is ignored and the object keeps its own z of 5.
    Tween::MoveTo(flat, {3, 4, -7}, {.time = 0.5f, .twoD = true});

    GameObject& parent = engine.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    GameObject& local = engine.CreateObject("local", &parent);
    GameObject& world = engine.CreateObject("world", &parent);
    // The same target means two places under a parent at x = 10: isLocal ends at world x = 11,
    // while the default heads for world x = 1.
    Tween::MoveTo(local, {1, 0, 0}, {.time = 0.5f, .isLocal = true});
    Tween::MoveTo(world, {1, 0, 0}, {.time = 0.5f});

    Steps(15);
    EXPECT_EQ(Pos(flat).z, 5.0f) << "z stays put all the way";
    EXPECT_TRUE(support::Near(Pos(flat), {1.5f, 2, 5}));
    Steps(15);
    EXPECT_EQ(Pos(flat), Vector3(3, 4, 5));
    EXPECT_EQ(local.transform().localPosition(), Vector3(1, 0, 0));
    EXPECT_TRUE(support::Near(Pos(local), {11, 0, 0}));
    EXPECT_TRUE(support::Near(Pos(world), {1, 0, 0}));
}

TEST_F(TweenTest, NamedCompletionReachesComponentsAndUnknownNamesWarn) {
    GameObject& o = engine.CreateObject("o");
    Receiver& a = o.AddComponent<Receiver>();
    Receiver& b = o.AddComponent<Receiver>();
    GameObject& bare = engine.CreateObject("bare");
    // .oncomplete takes a method name and .onComplete takes a callable; the two fields differ only
    // in the case of one letter.
    Tween::MoveTo(o, {1, 0, 0}, {.time = 0.1f, .oncomplete = "OnMoveComplete"});
    Tween::MoveTo(bare, {1, 0, 0}, {.time = 0.1f, .oncomplete = "OnMoveComplete"});
    Tween::MoveTo(o, {1, 0, 0}, {.time = 0.2f, .oncomplete = "OnNothing"});
    Steps(20);
    EXPECT_EQ(a.moved, 1);
    EXPECT_EQ(b.moved, 1) << "every component with the method hears it";
    // The count of one comes from the object without components; the tween on o found receivers
    // and must not warn.
    EXPECT_EQ(engine.log().Count("no component handles \"OnMoveComplete\""), 1u);
    EXPECT_EQ(engine.log().Count("\"bare\""), 1u);
    EXPECT_EQ(engine.log().Count("no component handles \"OnNothing\""), 1u);
}

TEST_F(TweenTest, ValueToWaitsThenReportsEveryFrameThenCompletes) {
    GameObject& owner = engine.CreateObject("owner");
    std::vector<float> values;
    int doneAfter = -1;
    Tween::ValueTo(owner, 0, 10,
                   {.time = 0.1f, .delay = 0.05f, .ease = EaseType::Linear,
                    .onComplete = [&] { doneAfter = static_cast<int>(values.size()); },
                    .onUpdate = [&](float v) { values.push_back(v); }});
    Steps(2);
    EXPECT_TRUE(values.empty()) << "nothing during the delay";
    Steps(10);
    // Begins on frame 3, then one value a frame until frame 9 lands on the target.
    const std::vector<float> expected{0, 10 / 6.0f, 20 / 6.0f, 5, 40 / 6.0f, 50 / 6.0f, 10};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_EQ(doneAfter, 7) << "completion comes after the last value";
}

TEST_F(TweenTest, ScaleToShrinksToNothing) {
    GameObject& o = engine.CreateObject("o");
    o.transform().SetLocalScale({2, 2, 2});
    bool done = false;
    Tween::ScaleTo(o, Vector3::Zero(), {.time = 0.25f, .onComplete = [&] { done = true; }});
    Steps(7);
    // After 7 of 15 frames, 8/15 of the starting scale is left, about 1.07 on each axis.
    EXPECT_TRUE(support::Near(o.transform().localScale(), Vector3(2, 2, 2) * (8 / 15.0f)));
    EXPECT_FALSE(done);
    Steps(8);
    EXPECT_EQ(o.transform().localScale(), Vector3::Zero());
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, StopEndsTweensWithoutCompletion) {
    GameObject& a = engine.CreateObject("a");
    GameObject& b = engine.CreateObject("b");
    std::vector<std::string> done;
    Tween::MoveTo(a, {1, 0, 0}, {.time = 0.5f, .onComplete = [&] { done.push_back("a move"); }});
    Tween::ScaleTo(a, Vector3::Zero(), {.time = 0.5f, .onComplete = [&] { done.push_back("a scale"); }});
    TweenId b1 = Tween::MoveTo(b, {1, 0, 0}, {.time = 0.5f, .onComplete = [&] { done.push_back("b move"); }});
    Tween::ValueTo(b, 0, 1, {.time = 0.5f, .onComplete = [&] { done.push_back("b value"); }});
    Steps(10);
    Vector3 frozen = Pos(a);
    // Stopping by object ends both of its tweens, while stopping by id ends just that one, so b's
    // value tween still completes.
    Tween::Stop(a);
    Tween::Stop(b1);
    EXPECT_EQ(engine.tweens().Count(a), 0u);
    EXPECT_EQ(engine.tweens().Count(b), 1u);
    Steps(40);
    EXPECT_EQ(Pos(a), frozen);
    EXPECT_EQ(done, std::vector<std::string>{"b value"});
}

TEST_F(TweenTest, CompletionMayDestroyAndStartTweens) {
    GameObject& a = engine.CreateObject("a");
    GameObject& b = engine.CreateObject("b");
    GameObject& c = engine.CreateObject("c");
    std::vector<std::string> done;
    // The callback runs while tweens finishing on the same frame still wait their turn, so it
    // destroys an object and adds a tween in the middle of that pass. The nested lambda refers to
    // locals of the test, not to the outer lambda, and so can outlive it.
    Tween::MoveTo(a, {1, 0, 0}, {.time = 0.5f, .onComplete = [&] {
                                     done.push_back("a");
                                     engine.Destroy(&a);
                                     Tween::MoveTo(c, {0, 5, 0}, {.time = 0.5f, .onComplete = [&] { done.push_back("c"); }});
                                 }});
    // Same frame, later in start order: b calls back, a's second tween ends silently.
    Tween::MoveTo(b, {1, 0, 0}, {.time = 0.5f, .onComplete = [&] { done.push_back("b"); }});
    Tween::ScaleTo(a, Vector3::Zero(), {.time = 0.5f, .onComplete = [&] { done.push_back("a scale"); }});
    Steps(30);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Pos(c), Vector3::Zero()) << "a tween started in a callback moves from the next frame";
    Steps(30);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Pos(c), Vector3(0, 5, 0));
    EXPECT_EQ(engine.tweens().Count(), 0u);
}

TEST_F(TweenTest, DestroyedObjectEndsSilentlyInactiveObjectPauses) {
    GameObject& gone = engine.CreateObject("gone");
    GameObject& paused = engine.CreateObject("paused");
    int done = 0;
    Tween::MoveTo(gone, {1, 0, 0}, {.time = 0.5f, .onComplete = [&] { ++done; }});
    Tween::ValueTo(gone, 0, 1, {.time = 0.5f, .onComplete = [&] { ++done; }, .onUpdate = [&](float) { ++done; }});
    Tween::MoveTo(paused, {1, 0, 0}, {.time = 0.5f, .onComplete = [&] { ++done; }});
    Steps(10);
    // The value tween's onUpdate has been raising the counter, so it is cleared here; from now on
    // any call from a destroyed object's tweens shows up.
    done = 0;
    engine.Destroy(&gone);
    paused.SetActive(false);
    Vector3 held = Pos(paused);
    Steps(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Pos(paused), held);
    EXPECT_EQ(engine.tweens().Count(), 1u);
    paused.SetActive(true);
    // Ten of the 30 frames were used before the pause, so 20 remain, and the 60 inactive ones must
    // not count.
    Steps(19);
    EXPECT_EQ(done, 0);
    Steps(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Pos(paused), Vector3(1, 0, 0));
}

namespace {
// Kept at namespace scope because the hold is a plain function, which cannot capture a test's
// locals.
bool heldNow = false;
bool HeldNow() { return heldNow; }
}  // namespace

// Play time stands in every frame the hold says so, and what runs on it stands too: a
// play tween, delay and all, and a destroy after play time; game-time ones run on.
TEST_F(TweenTest, PlayTimeAndWhatRunsOnItStandInHeldFrames) {
    // The hook is static and outlives the fixture's engine, so the previous one is kept and
    // restored on the last line. The checks between use EXPECT, which carries on after a failure
    // and lets the restore run.
    const Time::PlayHold game = Time::SetPlayHold(&HeldNow);
    heldNow = false;
    GameObject& play = engine.CreateObject("play");
    GameObject& inGameTime = engine.CreateObject("game");
    GameObject& doomed = engine.CreateObject("doomed");
    Tween::MoveTo(play, {1, 0, 0}, {.time = 1, .delay = 0.5f, .playTime = true});
    Tween::MoveTo(inGameTime, {1, 0, 0}, {.time = 1, .delay = 0.5f});
    engine.DestroyAfterPlay(&doomed, 1);
    // Taken while the object is alive; after its destruction the plain reference must not be used,
    // whereas this one can be asked and gives null.
    Ref<GameObject> doomedRef = doomed.Self();
    Steps(15);
    heldNow = true;
    // Two seconds of game time pass. The game-time tween needs 1.5 and finishes, while play time
    // stays at the 15 frames, or 0.25 seconds, already run.
    Steps(120);
    EXPECT_EQ(engine.time().playDeltaTime, 0);
    EXPECT_NEAR(engine.time().playTime, 0.25, 1e-6);
    EXPECT_EQ(Pos(play).x, 0) << "the delay ran on behind the hold";
    EXPECT_EQ(Pos(inGameTime).x, 1);
    EXPECT_NE(doomedRef.get(), nullptr);
    heldNow = false;
    // Play time reaches 15 + 46 = 61 frames, one past the second at which the destroy is due. Less
    // the 0.5 delay, the tween has run 31 frames. Game time counts the held frames too: 181 in
    // total.
    Steps(46);
    EXPECT_NEAR(engine.time().playTime, 1 + kDt, 1e-6);
    EXPECT_NEAR(Pos(play).x, 0.5f + kDt, 1e-4f) << "half a second past its delay";
    EXPECT_EQ(doomedRef.get(), nullptr) << "one second of play";
    EXPECT_NEAR(engine.time().time, 3 + kDt, 1e-6);
    Time::SetPlayHold(game);
}
