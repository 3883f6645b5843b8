/*
 * Checks the order in which the engine calls component hooks, and when created, disabled or
 * destroyed objects take effect. Components append each hook call to one string vector; a test
 * then drives the engine one frame at a time and compares the drained vector with the exact
 * sequence expected. GoogleTest builds a new fixture per test, so engine and journal start empty
 * each time. Expected lists are order-sensitive across objects, so a change to the frame's passes
 * shows up here even when the same hooks still run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Sprite.h"
#include "support/Harness.h"

using namespace platform;

namespace {
using support::kDt;

// Writes every lifecycle call to a shared journal as "name:Hook".
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // The entry is written before the callback runs, so whatever the callback triggers lands
        // after it, as in "a:Update", "late:Awake".
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    std::function<void(Recorder&)> onUpdate;

private:
    void Note(const char* hook) { journal_.push_back(id_ + ":" + hook); }
    // Held by reference, so the vector must outlive the component; sharing one vector is what
    // makes the relative order of different objects visible.
    std::vector<std::string>& journal_;
    std::string id_;
};

struct LifecycleTest : ::testing::Test {
    // Declared first so it outlives the engine, whose teardown still writes to it.
    std::vector<std::string> journal;
    Engine engine{{.echoLog = false}};
    // On an active object Awake and OnEnable have already run when this returns, so tests that
    // don't care about them call Take() first. The reference is usable until a frame after Destroy
    // frees the component.
    Recorder& Make(const std::string& id, GameObject* parent = nullptr) {
        return engine.CreateObject(id, parent).AddComponent<Recorder>(journal, id);
    }
    // Hands over the entries and leaves the journal empty, so each comparison covers only what
    // happened since the previous call.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};
}  // namespace

TEST_F(LifecycleTest, OrderWithinFramesAndDestruction) {
    Make("a");
    Make("b");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    engine.Step(kDt);
    // Each pass finishes for all objects before the next begins: both Starts, then both Updates,
    // then both LateUpdates.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate",
                                                "b:LateUpdate"}));
    engine.Destroy(engine.Find("a"));
    EXPECT_EQ(engine.Find("a"), nullptr) << "a destroyed object reads as absent at once";
    EXPECT_TRUE(journal.empty()) << "destruction waits for the frame's safe point";
    engine.Step(kDt);
    // The destroyed object gets no Update in this frame, and its OnDisable and OnDestroy come
    // after the LateUpdate pass.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:Update", "b:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartOnTheNext) {
    Recorder& a = Make("a");
    a.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        Make("late");
    };
    Take();
    engine.Step(kDt);
    // Awake and OnEnable run inside the creating call, in the middle of a's Update, but the new
    // object joins neither the Update nor the LateUpdate pass of this frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Start", "a:Update", "late:Awake", "late:OnEnable", "a:LateUpdate"}));
    engine.Step(kDt);
    EXPECT_EQ(Take(), (std::vector<std::string>{"late:Start", "a:Update", "late:Update", "a:LateUpdate",
                                                "late:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyFromInsideCallbacksIsSafe) {
    Recorder& a = Make("a");
    Make("b");
    Make("c", engine.Find("b"));
    // a destroys b (and so its child c) and then itself during its own update.
    a.onUpdate = [&](Recorder& self) {
        engine.Destroy(engine.Find("b"));
        engine.Destroy(&self.gameObject());
    };
    engine.Step(kDt);
    auto j = Take();
    // b and c are skipped for the rest of the frame once destroyed.
    EXPECT_EQ(std::count(j.begin(), j.end(), "b:Update"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c:LateUpdate"), 0);
    // Exactly one each, although c is reached only through its parent and a was destroyed while
    // its own Update was running.
    for (const char* id : {"a", "b", "c"}) EXPECT_EQ(std::count(j.begin(), j.end(), std::string(id) + ":OnDestroy"), 1);
    EXPECT_TRUE(engine.AllObjects().empty());
    engine.Step(kDt);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndDefersStart) {
    Make("parent");
    Make("child", engine.Find("parent"));
    // Fetched while still active, because Find would return null after SetActive(false).
    GameObject& parent = *engine.Find("parent");
    parent.SetActive(false);
    Take();
    engine.Step(kDt);
    EXPECT_TRUE(Take().empty()) << "inactive objects get no Start or Update";
    EXPECT_EQ(engine.Find("child"), nullptr) << "Find sees active objects only";
    parent.SetActive(true);
    // The hooks run within SetActive, parent before child, and Awake is not repeated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent:OnEnable", "child:OnEnable"}));
    engine.Step(kDt);
    auto j = Take();
    EXPECT_EQ(j.front(), "parent:Start");
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwakeUntilActivated) {
    GameObject& o = engine.CreateObject("o");
    // Deactivated before the component is added; in the other order Awake would already have run.
    o.SetActive(false);
    o.AddComponent<Recorder>(journal, "o");
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"o:Awake", "o:OnEnable"}));
}

TEST_F(LifecycleTest, DelayedDestroyAndPause) {
    Make("a");
    engine.Step(kDt);
    Take();
    engine.Destroy(engine.Find("a"), 0.1f);
    engine.ApplicationPause(true);
    engine.ApplicationPause(false);
    // Both hooks run during the ApplicationPause calls, with no Step needed.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Pause", "a:Resume"}));
    int frames = 0;
    while (engine.Find("a")) {
        engine.Step(kDt);
        ++frames;
        // Ends the loop with a failure if the delay never expires, instead of hanging.
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 6);  // 0.1 s at 60 frames a second
}

TEST_F(LifecycleTest, HandlesReadAbsentAfterDestroy) {
    Recorder& a = Make("a");
    Ref<Recorder> rc = a.Self<Recorder>();
    Ref<GameObject> ro = a.gameObject().Self();
    ASSERT_TRUE(rc && ro);
    engine.Destroy(&a.gameObject());
    // The handles turn false at the Destroy call itself, before a frame has freed anything.
    EXPECT_FALSE(rc);
    EXPECT_FALSE(ro);
    engine.Step(kDt);
    EXPECT_EQ(rc.get(), nullptr);
}

TEST_F(LifecycleTest, DisableComponentPairsEnableAndDisable) {
    Recorder& a = Make("a");
    engine.Step(kDt);
    Take();
    a.SetEnabled(false);
    // A repeated disable changes nothing, so one OnDisable is expected. The Step that follows adds
    // no Update while the component is off, and enabling again brings OnEnable alone.
    a.SetEnabled(false);
    engine.Step(kDt);
    a.SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnDisable", "a:OnEnable"}));
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPose) {
    GameObject& p = engine.CreateObject("p");
    GameObject& c = engine.CreateObject("c", &p);
    p.transform().SetPosition({1, 2, 0});
    p.transform().SetLocalScale({2, 2, 2});
    p.transform().SetEulerAngles({0, 0, 90});
    c.transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90 degrees about z
    // to (0,2,0), and moves by (1,2,0) to (1,4,0).
    Vector3 w = c.transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    // Changing parent keeps the world position and recomputes the local one. Going back under p
    // undoes the sums: (1,4,0) less (1,2,0) is (0,2,0), turned back (2,0,0), halved (1,0,0).
    c.transform().SetParent(nullptr);
    EXPECT_NEAR(c.transform().position().y, 4, 1e-5);
    EXPECT_EQ(c.parent(), nullptr);
    c.transform().SetParent(&p.transform());
    EXPECT_NEAR(c.transform().localPosition().x, 1, 1e-5);
    EXPECT_EQ(p.transform().Find("c"), &c.transform());
}

TEST(LifecycleTeardown, DestroyedObjectsAreFreedOnceWhateverTheOrder) {
    // Each case ends with the engine going away before another frame runs.
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        // Sits outside the inner block because the engine's destructor, at the end of that block,
        // still writes OnDestroy to it.
        std::vector<std::string> journal;
        {
            Engine engine{{.echoLog = false}};
            GameObject& parent = engine.CreateObject("parent");
            GameObject& child = engine.CreateObject("child", &parent);
            child.AddComponent<Recorder>(journal, "child");
            engine.Step(kDt);
            if (order == 0) {
                engine.Destroy(&child);
                engine.Destroy(&parent);
            } else if (order == 1) {
                engine.Destroy(&parent);
                engine.Destroy(&child);
            } else {
                engine.Destroy(&child);
                engine.Destroy(&child);
            }
        }
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "child:OnDestroy"), 1);
    }
}

namespace {
// Engine classes with nothing to do every frame are left out of the frame's passes; a
// game's subclass of one may have its own every-frame calls, and those must still run.
class BusySprite : public SpriteRenderer {
public:
    explicit BusySprite(std::vector<std::string>& journal) : journal_(journal) {}
    void Update() override { journal_.push_back("sprite:Update"); }
    void LateUpdate() override { journal_.push_back("sprite:LateUpdate"); }

private:
    std::vector<std::string>& journal_;
};
}  // namespace

TEST_F(LifecycleTest, QuietEngineClassesAreLeftOutButTheirSubclassesAreNot) {
    GameObject& o = engine.CreateObject("o");
    o.AddComponent<SpriteRenderer>();
    o.AddComponent<SphereCollider>();
    o.AddComponent<Recorder>(journal, "a");
    o.AddComponent<BusySprite>(journal);
    Make("b");
    EXPECT_TRUE(o.GetComponent<SpriteRenderer>()->quiet());
    EXPECT_TRUE(o.GetComponent<SphereCollider>()->quiet());
    // Quietness follows the concrete class and is not inherited from SpriteRenderer.
    EXPECT_FALSE(o.GetComponent<BusySprite>()->quiet());
    Take();
    engine.Step(kDt);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "sprite:Update", "b:Update",
                                                "a:LateUpdate", "sprite:LateUpdate", "b:LateUpdate"}));
    // Added later to a live object, and gone with it.
    o.AddComponent<BusySprite>(journal);
    engine.Step(kDt);
    // The new sprite runs after b although it belongs to o: the order is that of adding
    // components, not grouped by object.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Update", "sprite:Update", "b:Update", "sprite:Update",
                                                "a:LateUpdate", "sprite:LateUpdate", "b:LateUpdate",
                                                "sprite:LateUpdate"}));
    // GetComponent yields the earlier of the two sprites, so the entry between a and b disappears
    // and the one after b stays.
    engine.Destroy(o.GetComponent<BusySprite>());
    engine.Step(kDt);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Update", "b:Update", "sprite:Update", "a:LateUpdate",
                                                "b:LateUpdate", "sprite:LateUpdate"}));
    engine.Destroy(&o);
    engine.Step(kDt);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:Update", "b:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

// Hooks run in the order added, before the every-frame calls; one taken off (between frames
// or by another hook in the same pass) runs no more, and one added by a hook runs from the
// next frame.
TEST_F(LifecycleTest, BeforeUpdateHooksCanBeTakenOffAndAddedWhileTheyRun) {
    Make("a");
    Take();
    // Declared ahead of the hook, which captures it by reference; the id is assigned only once
    // AddBeforeUpdate returns, and the hook reads it later, during Step.
    int second = 0;
    const int first = engine.AddBeforeUpdate([&] { journal.push_back("first"); });
    second = engine.AddBeforeUpdate([&] {
        journal.push_back("second");
        engine.RemoveBeforeUpdate(second);
        engine.AddBeforeUpdate([&] { journal.push_back("added"); });
    });
    engine.Step(kDt);
    // Start comes ahead of the hooks, so they run between the Start and Update passes.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Start", "first", "second", "a:Update", "a:LateUpdate"}));
    engine.RemoveBeforeUpdate(first);
    engine.Step(kDt);
    EXPECT_EQ(Take(), (std::vector<std::string>{"added", "a:Update", "a:LateUpdate"}));
}
