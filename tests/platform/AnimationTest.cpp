/*
 * Steps the animation players through counted frames of 1/60 s and checks the look they write to
 * renderers, the events they send and the messages that faulty files produce. The fixture puts one
 * file of clips and a controller into a temporary folder, which the engine reads when a clip is
 * first wanted, so the file and the event methods are in place before a test adds a player. The
 * file tests use folders and engines of their own, since their content differs. The last test
 * drives a ClipPlayhead directly, with neither engine nor files.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;

namespace {
using support::kDt;

// Draws nothing, because the tests read the look that the players write and never a picture.
class Sprite : public Renderer {
public:
    void Draw(DrawList&) override {}
};

// Counts the calls that clip events make. The events name these methods as text, so they are
// reached only through the names registered in the fixture.
class Listener : public Component {
public:
    int half = 0, complete = 0, spins = 0;
    void OnHalf() { ++half; }
    void OnAnimationComplete() { ++complete; }
    void OnSpinStart() { ++spins; }
};

// The values are chosen to tell rules apart. The events of "grow" stand out of time order, its
// middle key has no rotation, and "fade" keys tint once but alpha twice. "dead" plays "fade" at
// speed 2, so its 0.25 s take 0.125 s.
const char* kClips = R"({
  "format": 1,
  "clips": {
    "grow": {
      "duration": 1,
      "keys": [
        {"t": 0, "scale": 1, "rotation": 0, "frame": "a"},
        {"t": 0.5, "scale": 2, "frame": "b"},
        {"t": 1, "scale": 4, "rotation": 90}
      ],
      "events": [{"t": 1, "call": "OnAnimationComplete"}, {"t": 0.5, "call": "OnHalf"}]
    },
    "spin": {
      "duration": 0.5, "loop": true,
      "keys": [{"t": 0, "rotation": 0}, {"t": 0.5, "rotation": 180}],
      "events": [{"t": 0, "call": "OnSpinStart"}]
    },
    "fade": {
      "duration": 0.25,
      "keys": [{"t": 0, "tint": [1, 0, 0, 1], "alpha": 1, "offset": [0, 0]}, {"t": 0.25, "alpha": 0, "offset": [1, 2]}]
    }
  },
  "controllers": {
    "ctl": {
      "start": "idle",
      "states": {"idle": {"clip": "spin"}, "burst": {"clip": "grow"}, "dead": {"clip": "fade", "speed": 2}},
      "transitions": [
        {"from": "any", "to": "burst", "trigger": "Burst"},
        {"from": "idle", "to": "dead", "bool": "dead"},
        {"from": "burst", "to": "idle", "exitTime": 1}
      ]
    }
  }
})";

// Member order matters: the engine's settings take the path of dir, and sprite is added to obj,
// which the engine creates. The clip file is written only after the engine exists, which works
// because animations are read on first use.
struct AnimationTest : ::testing::Test {
    testsupport::TempDir dir;
    Engine engine{{.contentDir = dir.path(), .echoLog = false}};
    GameObject& obj = engine.CreateObject("obj");
    Sprite& sprite = obj.AddComponent<Sprite>();
    AnimationTest() {
        dir.Write("animations/test.json", kClips);
        engine.registry()
            .Register<Listener>("AnimationTestListener")
            .Method("OnHalf", &Listener::OnHalf)
            .Method("OnAnimationComplete", &Listener::OnAnimationComplete)
            .Method("OnSpinStart", &Listener::OnSpinStart);
    }
    void Steps(int n) {
        support::StepFrames(engine, n);
    }
};
}  // namespace

TEST_F(AnimationTest, ClipKeysWriteTheLookOverTime) {
    Sprite& childSprite = engine.CreateObject("child", &obj).AddComponent<Sprite>();
    GameObject& own = engine.CreateObject("own", &obj);
    Sprite& ownSprite = own.AddComponent<Sprite>();
    // This child has a player of its own that never starts. Having one is enough to keep the
    // parent's clip from writing to it, which the rotation of 7 shows at the end.
    own.AddComponent<Animation>().playAutomatically = false;
    ownSprite.look.rotation = 7;

    auto& anim = obj.AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim.SetAnimation(0, "grow", false));
    EXPECT_EQ(sprite.look.frame, "a") << "the first pose shows at once";
    // One checkpoint, with the frame counted from the start of the clip. At frame 45 "grow" is at
    // 0.75 s: scale is halfway from 2 to 4, so 3, and rotation is three quarters of 90, so 67.5.
    // The picture does not blend but changes at its key.
    struct Sample {
        int frame;
        float scale, rotation;
        const char* picture;
    };
    // Rotation is keyed at 0 and 1 only, so it runs straight through the middle key.
    const Sample samples[] = {{15, 1.5f, 22.5f, "a"}, {30, 2, 45, "b"}, {45, 3, 67.5f, "b"}, {60, 4, 90, "b"}, {90, 4, 90, "b"}};
    int at = 0;
    for (const Sample& s : samples) {
        // Frames in the table are absolute, so only the difference from the last checkpoint is
        // stepped: 15 four times, then 30 to go past the end.
        Steps(s.frame - at);
        at = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_NEAR(sprite.look.scale.x, s.scale, 1e-4f);
        // A single number in a scale key sets all axes, so z has to follow x.
        EXPECT_NEAR(sprite.look.scale.z, s.scale, 1e-4f);
        EXPECT_NEAR(sprite.look.rotation, s.rotation, 1e-3f);
        EXPECT_EQ(sprite.look.frame, s.picture);
        EXPECT_EQ(childSprite.look.scale, sprite.look.scale) << "children follow";
    }
    EXPECT_EQ(ownSprite.look.rotation, 7.0f) << "a child with its own player is left alone";
    EXPECT_EQ(anim.currentAnimation(0), "grow") << "a finished clip holds its last pose";
    nlohmann::json dump;
    anim.DumpState(dump);
    EXPECT_EQ(dump["animation"], "grow");
}

TEST_F(AnimationTest, LoopingAndEndingAndEventsOnce) {
    Listener& l = obj.AddComponent<Listener>();
    auto& spin = obj.AddComponent<SkeletonAnimation>();
    GameObject& other = engine.CreateObject("other");
    Sprite& otherSprite = other.AddComponent<Sprite>();
    Listener& ol = other.AddComponent<Listener>();
    auto& grow = other.AddComponent<SkeletonAnimation>();
    spin.SetAnimation(0, "spin", true);
    grow.SetAnimation(0, "grow", false);
    // With time stopped the playhead stays at 0, where the event of "spin" lies. It is sent once
    // and not again in the next still frames.
    engine.time().timeScale = 0;
    Steps(3);
    EXPECT_EQ(l.spins, 1) << "a paused clip does not repeat the event it stands on";
    engine.time().timeScale = 1;
    // 45 frames are 0.75 s, one pass of 0.5 s and 0.25 s of the next, so rotation is half of 180.
    // "grow" has passed its event at 0.5 but not the one at 1.
    Steps(45);  // a quarter into the second pass of the half-second spin
    EXPECT_NEAR(sprite.look.rotation, 90, 1e-3f);
    EXPECT_EQ(l.spins, 2);
    EXPECT_EQ(ol.half, 1);
    EXPECT_EQ(ol.complete, 0);
    // Now 65 frames, about 1.08 s: the third pass of "spin" began at 1.0 s and "grow" has reached
    // its end.
    Steps(20);
    EXPECT_EQ(l.spins, 3) << "an event at 0 fires on every pass";
    EXPECT_EQ(ol.complete, 1);
    // 185 frames are about 3.08 s. Passes of "spin" began at 0, 0.5, 1, 1.5, 2, 2.5 and 3 s, hence
    // seven events, while the finished "grow" adds none.
    Steps(120);
    EXPECT_EQ(ol.half, 1);
    EXPECT_EQ(ol.complete, 1) << "a clip that ends fires its events once";
    EXPECT_NEAR(otherSprite.look.scale.x, 4, 1e-5f);
    EXPECT_EQ(l.spins, 7);
}

TEST_F(AnimationTest, QueuedAnimationStartsAfterItsDelay) {
    auto& anim = obj.AddComponent<SkeletonAnimation>();
    anim.SetAnimation(0, "fade", false);                     // 0.25 s
    // On a busy track the delay counts from the end of the clip before it: 0.25 s of "fade" and
    // 0.25 s of waiting make frame 30. The checks at 29 and 30 frames pin that down.
    ASSERT_TRUE(anim.AddAnimation(0, "spin", true, 0.25f));  // so it starts at 0.5 s
    ASSERT_TRUE(anim.AddAnimation(1, "grow", false, 1.0f));  // an empty track waits its delay
    Steps(29);
    EXPECT_EQ(anim.currentAnimation(0), "fade");
    Steps(1);
    EXPECT_EQ(anim.currentAnimation(0), "spin");
    Steps(15);
    EXPECT_NEAR(sprite.look.rotation, 90, 1e-3f);
    EXPECT_EQ(sprite.look.offset, Vector3::Zero()) << "fade's offset went with fade";
    // These frames bring the total to 59, one short of the 1 s delay on track 1, so that track
    // still reports no clip.
    Steps(14);
    EXPECT_EQ(anim.currentAnimation(1), "");
    Steps(1);
    EXPECT_EQ(anim.currentAnimation(1), "grow");
    Steps(15);
    // Both key rotation (spin would show 90 now); the higher track wins.
    EXPECT_NEAR(sprite.look.rotation, 22.5f, 1e-3f);

    // An unknown name does not leave the old clip running: the call returns false and the track is
    // emptied. Both failed calls are logged, which gives the count of 2.
    EXPECT_FALSE(anim.SetAnimation(0, "nope", true));
    EXPECT_EQ(anim.currentAnimation(0), "");
    EXPECT_FALSE(anim.AddAnimation(0, "nope", true));
    EXPECT_EQ(engine.log().Count("no animation clip named \"nope\""), 2u);
}

TEST_F(AnimationTest, AnimatorFollowsTriggersBoolsAndExitTime) {
    auto& a = obj.AddComponent<Animator>();
    a.controller = "ctl";
    // The animator enters the controller's start state during its first frame.
    Steps(1);
    EXPECT_TRUE(a.IsInState("idle"));
    a.SetTrigger("Burst");
    Steps(1);
    EXPECT_TRUE(a.IsInState("burst"));
    EXPECT_EQ(sprite.look.frame, "a");
    // "Burst" may fire from any state, burst included, so a trigger that stayed set could start
    // the state again. The 60 frames after the entering one make up the one-second pass, and only
    // the last of them leaves by exit time.
    Steps(59);
    EXPECT_TRUE(a.IsInState("burst")) << "the trigger was used up";
    Steps(1);
    EXPECT_TRUE(a.IsInState("idle")) << "exit time 1 leaves after one pass";
    a.SetBool("dead", true);
    EXPECT_TRUE(a.GetBool("dead"));
    // A bool that was never set reads as false.
    EXPECT_FALSE(a.GetBool("alive"));
    Steps(1);
    EXPECT_TRUE(a.IsInState("dead"));
    Steps(7);  // the state plays at double speed: 7 frames are 14/60 s of the quarter-second fade
    // 14/60 s of a 0.25 s fade is 56/60 of the way, so alpha has fallen from 1 to 4/60. One more
    // frame makes 16/60 s, past the end, and alpha stays at 0.
    EXPECT_NEAR(sprite.look.tint.a, 1 - 56 / 60.0f, 1e-4f);
    Steps(1);
    EXPECT_EQ(sprite.look.tint.a, 0.0f);
    nlohmann::json dump;
    a.DumpState(dump);
    EXPECT_EQ(dump["state"], "dead");

    // Play enters a state directly, without a transition. No frame is stepped afterwards, since
    // "dead" is still set and would lead out of idle again. An unknown state is logged and leaves
    // the current one in place.
    EXPECT_TRUE(a.Play("idle"));
    EXPECT_TRUE(a.IsInState("idle"));
    EXPECT_FALSE(a.Play("nowhere"));
    EXPECT_TRUE(a.IsInState("idle"));
    EXPECT_EQ(engine.log().Count("no state \"nowhere\""), 1u);
}

TEST_F(AnimationTest, LegacyAnimationPlaysByName) {
    auto& anim = obj.AddComponent<Animation>();
    anim.clip = "fade";
    GameObject& idle = engine.CreateObject("idle");
    Sprite& idleSprite = idle.AddComponent<Sprite>();
    idleSprite.look.rotation = 3;
    auto& manual = idle.AddComponent<Animation>();
    manual.clip = "fade";
    manual.playAutomatically = false;

    Steps(1);
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_EQ(anim.currentClip(), "fade");
    // The clip starts by itself and already moves in its first frame: 1/60 s of 0.25 s is 4/60 of
    // the fade.
    EXPECT_NEAR(sprite.look.tint.a, 1 - 4 / 60.0f, 1e-4f);
    EXPECT_EQ(sprite.look.tint.r, 1.0f);
    EXPECT_EQ(sprite.look.tint.g, 0.0f);
    // 15 frames in all reach the 0.25 s end. The player stops there but the last pose stays, alpha
    // 0 and offset included, until another clip starts.
    Steps(14);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(sprite.look.tint.a, 0.0f);
    EXPECT_EQ(sprite.look.offset, Vector3(1, 2, 0));
    ASSERT_TRUE(anim.Play("grow"));
    EXPECT_TRUE(anim.isPlaying());
    // "grow" keys no tint, so the red and the zero alpha left by "fade" must give way to the
    // default white.
    EXPECT_EQ(sprite.look.tint, Color::White()) << "a new clip owns the whole look";

    EXPECT_FALSE(manual.isPlaying());
    EXPECT_EQ(idleSprite.look.rotation, 3.0f) << "nothing playing, look untouched";
    // Without a name, Play takes the clip set in the clip field.
    EXPECT_TRUE(manual.Play());
    EXPECT_TRUE(manual.isPlaying());
}

TEST_F(AnimationTest, UnhandledEventWarnsOncePerPlayer) {
    auto& anim = obj.AddComponent<SkeletonAnimation>();
    anim.SetAnimation(0, "spin", true);
    // 100 frames are about 1.67 s, so the event at 0 comes up in four passes, yet only one warning
    // may be logged.
    Steps(100);
    EXPECT_EQ(engine.log().Count("no component handles animation event \"OnSpinStart\""), 1u);
}

TEST(AnimationFiles, ProblemsNameFileClipAndField) {
    // The expected text is only looked for within the message. The syntax case can therefore check
    // file and line alone and leave the JSON parser's wording open.
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    // Faulty clips are called "boom", so one lookup shows that none was kept. "good" comes from
    // the second file; controllers may refer to it across files, and defining it again is a fault.
    const Case cases[] = {
        {"bad value", R"({"format":1,"clips":{"boom":{"duration":1,"keys":[{"t":0,"scale":1},{"t":1,"scale":"big"}]}}})",
         "animations/bad.json:1: clips.boom: keys[1].scale: expected a number, [x, y] or [x, y, z], found a string"},
        {"huge scale", R"({"format":1,"clips":{"boom":{"duration":1,"keys":[{"t":0,"scale":[1, 1e39]}]}}})",
         "animations/bad.json:1: clips.boom: keys[0].scale: 1e+39 is out of range"},
        {"order", R"({"format":1,"clips":{"boom":{"duration":1,"keys":[{"t":0.5,"scale":1},{"t":0.2,"scale":2}]}}})",
         "animations/bad.json:1: clips.boom: keys[1].t: keys must be in time order"},
        {"outside", R"({"format":1,"clips":{"boom":{"duration":1,"keys":[{"t":2,"scale":1}]}}})",
         "animations/bad.json:1: clips.boom: keys[0].t: 2 is outside the clip (0 to 1)"},
        {"no duration", R"({"format":1,"clips":{"boom":{"keys":[{"t":0,"scale":1}]}}})",
         "animations/bad.json:1: clips.boom: duration: missing"},
        {"typo", R"({"format":1,"clips":{"boom":{"duration":1,"keys":[{"t":0,"scal":1}]}}})",
         "animations/bad.json:1: clips.boom: keys[0]: unknown key \"scal\""},
        {"alpha", R"({"format":1,"clips":{"boom":{"duration":1,"keys":[{"t":0,"alpha":3}]}}})",
         "animations/bad.json:1: clips.boom: keys[0].alpha: must be between 0 and 1"},
        {"event", R"({"format":1,"clips":{"boom":{"duration":1,"keys":[{"t":0,"scale":1}],"events":[{"t":0.5}]}}})",
         "animations/bad.json:1: clips.boom: events[0].call: missing"},
        {"state clip",
         R"({"format":1,"controllers":{"c":{"start":"s","states":{"s":{"clip":"zzz"}}}}})",
         "animations/bad.json:1: controllers.c: states.s.clip: no clip named \"zzz\""},
        {"transition",
         R"({"format":1,"controllers":{"c":{"start":"s","states":{"s":{"clip":"good"}},"transitions":[{"to":"t","trigger":"x"}]}}})",
         "animations/bad.json:1: controllers.c: transitions[0].to: no state named \"t\""},
        {"no condition",
         R"({"format":1,"controllers":{"c":{"start":"s","states":{"s":{"clip":"good"}},"transitions":[{"to":"s"}]}}})",
         "animations/bad.json:1: controllers.c: transitions[0]: needs a condition"},
        {"format", R"({"format":2,"clips":{}})", "animations/bad.json:1: format 2 is not supported"},
        {"syntax", "{\"format\":1,\n\"clips\": {,}}", "animations/bad.json:2:"},
        {"twice", R"({"format":1,"clips":{"good":{"duration":1,"keys":[{"t":0,"scale":1}]}}})",
         "animations/bad.json:1: clips.good: also defined in animations/a_good.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        dir.Write("animations/a_good.json", R"({"format":1,"clips":{"good":{"duration":1,"keys":[{"t":0,"scale":2}]}}})");
        dir.Write("animations/bad.json", c.text);
        Engine engine{{.contentDir = dir.path(), .echoLog = false}};
        auto problems = engine.tweens().animations().Load();
        // Exactly one problem a file: a fault must not set off further messages about the same
        // clip.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
        EXPECT_EQ(engine.log().Count(c.expected), 1u) << "logged as well";
        EXPECT_NE(engine.tweens().animations().FindClip("good"), nullptr) << "other files still load";
        EXPECT_EQ(engine.tweens().animations().FindClip("boom"), nullptr) << "a bad file is left out whole";
    }
}

TEST(AnimationFiles, OverrideFolderReplacesAFileAndReadingIsLazy) {
    testsupport::TempDir shipped, overrides;
    // Both folders hold a file of the same relative name. The override replaces it whole and is
    // not merged with it, so clip "one" is gone although no other file defines it.
    shipped.Write("animations/a.json", R"({"format":1,"clips":{"one":{"duration":1,"keys":[{"t":0,"scale":1}]}}})");
    overrides.Write("animations/a.json", R"({"format":1,"clips":{"two":{"duration":2,"keys":[{"t":0,"scale":1}]}}})");
    Engine engine{{.contentDir = shipped.path(), .overrideContentDir = overrides.path(), .echoLog = false}};
    GameObject& o = engine.CreateObject("o");
    o.AddComponent<Sprite>();
    auto& anim = o.AddComponent<SkeletonAnimation>();
    // Files written before the first request are seen: nothing is read until then.
    overrides.Write("animations/b.json", R"({"format":1,"clips":{"three":{"duration":1,"keys":[{"t":0,"scale":1}]}}})");
    EXPECT_TRUE(anim.SetAnimation(0, "two", false));
    EXPECT_TRUE(anim.SetAnimation(0, "three", false));
    EXPECT_FALSE(anim.SetAnimation(0, "one", false));
    EXPECT_EQ(engine.tweens().animations().ClipNames(), (std::vector<std::string>{"three", "two"}));
}

TEST(AnimationFiles, ShippedStarterClipsLoadCleanly) {
    Engine engine{support::GameConfig()};
    AnimationLibrary& lib = engine.tweens().animations();
    // The shipped content must load without a single problem. An empty list compares equal, and a
    // failure prints the messages themselves.
    EXPECT_EQ(lib.Load(), std::vector<std::string>{});
    for (const char* name : {"idle", "appear", "pop", "pulse", "fade_out"}) EXPECT_NE(lib.FindClip(name), nullptr) << name;
    EXPECT_TRUE(lib.FindClip("pulse")->loop);
    auto popEnd = lib.FindClip("pop")->Sample(lib.FindClip("pop")->duration);
    // A sample holds only what the clip keys, so scale has to be checked before it is read.
    ASSERT_TRUE(popEnd.scale);
    EXPECT_EQ(*popEnd.scale, Vector3::Zero());
    EXPECT_NE(lib.FindController("popper"), nullptr);
}

// A fast time scale (a chain pushed far above its level's speed) can make one step span
// any number of passes: they are counted, not played one by one, and a step that is not a
// number moves nothing.
TEST(ClipPlayhead, AStepOfManyPassesCountsThemAndSendsTheirEventsOnce) {
    // A half-second loop with one event in its middle. The first step ends at 0.125 s, short of
    // the event, so the long step begins partway through a pass.
    auto clip = std::make_shared<AnimationClip>();
    clip->duration = 0.5f;
    clip->events = {{0.25f, "OnHalf"}};
    ClipPlayhead play(clip, true);
    std::vector<std::string> events;
    play.Advance(0.125, events);
    EXPECT_TRUE(events.empty());
    play.Advance(0.5 * 1000 + 0.25, events);  // to 0.375 into pass 1001
    // 0.125 s and 500.25 s make 500.375 s: 1000 full passes of 0.5 s and 0.375 s more, or 1000.75
    // passes. The bound of 3 leaves room for the event in the pass begun, in those between taken
    // together, and in the last.
    ASSERT_LE(events.size(), 3u) << "the passes in between send their events once, not once a pass";
    EXPECT_EQ(events.front(), "OnHalf");
    EXPECT_NEAR(play.normalizedTime(), 1000.75, 1e-6);
    EXPECT_NEAR(play.time(), 0.375, 1e-6);

    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        play.Advance(bad, events);
        // Neither NaN nor infinity may move the playhead; once in its position, they would spoil
        // every later step.
        EXPECT_NEAR(play.normalizedTime(), 1000.75, 1e-6) << bad;
    }
    // More passes than any counter of 32 bits holds.
    play.Advance(1e30, events);
    // 1e30 s are 2e30 passes of 0.5 s. A double of that size holds no fraction of a pass, so the
    // time is only required to lie within the clip.
    EXPECT_GT(play.normalizedTime(), 1.9e30);
    EXPECT_GE(play.time(), 0);
    EXPECT_LT(play.time(), 0.5);
    // And on from there as before.
    events.clear();
    ClipPlayhead fresh(clip, true);
    // The first step crosses the event at 0.25 s. The second ends at 0.8 s, 0.3 s into the next
    // pass, and crosses it again at 0.75 s; 0.8 / 0.5 gives 1.6 passes.
    fresh.Advance(0.3, events);
    fresh.Advance(0.5, events);
    EXPECT_EQ(events, (std::vector<std::string>{"OnHalf", "OnHalf"}));
    EXPECT_NEAR(fresh.normalizedTime(), 1.6, 1e-6);
}
