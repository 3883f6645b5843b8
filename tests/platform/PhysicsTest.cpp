/*
 * Checks which colliders the physics step reports as touching, and in what order listeners hear of
 * it. The fixture builds balls and boxes whose listeners write enter and exit lines to a shared
 * journal, then steps one frame and takes the lines. Callbacks that destroy or create objects test
 * what happens to the events still pending in that step. Other tests check the shape arithmetic
 * case by case, compare the reported pairs with a brute-force search, query a sphere directly and
 * build colliders through the type registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "support/Harness.h"

using namespace platform;

namespace {
using support::kDt;

// Writes "self:Enter:other" / "self:Exit:other" to a shared journal.
class Listener : public Component {
public:
    // Keeps a reference to the journal, which therefore has to outlive the listener.
    Listener(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    void OnTriggerEnter(Collider& other) override {
        Note("Enter", other);
        lastTag = other.gameObject().tag();
        // Comes last, so the line and the tag are already recorded when a hook destroys one of the
        // two objects.
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    std::function<void(Listener&, Collider&)> onEnter;
    std::string lastTag;

private:
    void Note(const char* what, Collider& other) {
        // Identifies the other side by object name only, so names in a scene have to be distinct
        // for the lines to be unambiguous.
        journal_.push_back(id_ + ":" + what + ":" + other.gameObject().name());
    }
    std::vector<std::string>& journal_;
    std::string id_;
};

// Runs a function once from its first Update.
class OnFirstUpdate : public Component {
public:
    explicit OnFirstUpdate(std::function<void()> fn) : fn_(std::move(fn)) {}
    void Update() override {
        // Moves the function out before calling it, so the call runs from a local copy and later
        // Updates find nothing left to run.
        if (auto fn = std::exchange(fn_, nullptr)) fn();
    }

private:
    std::function<void()> fn_;
};

using Journal = std::vector<std::string>;

struct PhysicsTest : ::testing::Test {
    Journal journal;  // outlives the engine, which may still call into listeners as it tears down
    Engine engine{{.echoLog = false}};

    // Gives the listener the object's own name, so "a:Enter:b" and "b:Enter:a" are the two sides
    // of one pair. The radius is set after the collider has been added but before a step reads it.
    GameObject& Ball(const std::string& name, Vector3 pos, float radius = 0.5f, GameObject* parent = nullptr) {
        GameObject& o = engine.CreateObject(name, parent);
        o.transform().SetPosition(pos);
        o.AddComponent<SphereCollider>().radius = radius;
        o.AddComponent<Listener>(journal, name);
        return o;
    }
    GameObject& Box(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject& o = engine.CreateObject(name);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>().size = size;
        o.AddComponent<Listener>(journal, name);
        return o;
    }
    // Runs a single frame and empties the journal, so an empty result means that this frame
    // reported nothing.
    Journal StepAndTake() {
        engine.Step(kDt);
        return std::exchange(journal, {});
    }
};
}  // namespace

TEST_F(PhysicsTest, EnterOnceStaySilentExitOnceOnBothSides) {
    GameObject& a = Ball("a", {0, 0, 0});
    GameObject& b = Ball("b", {5, 0, 0});
    b.SetTag("Marble");
    EXPECT_TRUE(StepAndTake().empty());

    // Two radii of 0.5 reach 1.0 together: the gap of 5 was too wide, 0.8 overlaps, and 3 will be
    // apart again.
    b.transform().SetPosition({0.8f, 0, 0});
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:b", "b:Enter:a"}));
    EXPECT_EQ(a.GetComponent<Listener>()->lastTag, "Marble");
    EXPECT_EQ(b.GetComponent<Listener>()->lastTag, "Untagged");

    b.transform().SetPosition({0.5f, 0, 0});  // still overlapping, just moved
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_TRUE(StepAndTake().empty());
    // Counts the pair once, although both sides were told of it.
    EXPECT_EQ(engine.physics().contactCount(), 1u);

    b.transform().SetPosition({3, 0, 0});
    EXPECT_EQ(StepAndTake(), (Journal{"a:Exit:b", "b:Exit:a"}));
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_EQ(engine.physics().contactCount(), 0u);
}

TEST_F(PhysicsTest, DisabledColliderAndInactiveObjectTakeNoPartAndLeaveWithAnExit) {
    Ball("a", {0, 0, 0});
    GameObject& b = Ball("b", {0.5f, 0, 0});
    // b and c are exactly 1 apart, which counts as touching, so the steps below never have both
    // switched on. Otherwise their own pair would join the journal.
    GameObject& c = Ball("c", {-0.5f, 0, 0});
    auto* bc = b.GetComponent<SphereCollider>();
    bc->SetEnabled(false);
    c.SetActive(false);
    EXPECT_TRUE(StepAndTake().empty());
    // Only a is found: a disabled collider and one on an inactive object are invisible to queries
    // as well.
    EXPECT_TRUE(engine.physics().OverlapSphere({0, 0, 0}, 1).size() == 1);

    bc->SetEnabled(true);
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:b", "b:Enter:a"}));
    // Switching off while overlapping ends the contact with an exit on both sides.
    bc->SetEnabled(false);
    EXPECT_EQ(StepAndTake(), (Journal{"a:Exit:b", "b:Exit:a"}));

    c.SetActive(true);
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:c", "c:Enter:a"}));
    c.SetActive(false);
    EXPECT_EQ(StepAndTake(), (Journal{"a:Exit:c", "c:Exit:a"})) << "the inactive object still hears its exit";
    EXPECT_TRUE(StepAndTake().empty());
}

TEST_F(PhysicsTest, SameObjectNeverPairsButSiblingsDo) {
    GameObject& p = Ball("p", {0, 0, 0});
    // With its default size of 1 the box covers p's own sphere at the origin, and still no pair is
    // reported.
    p.AddComponent<BoxCollider>();
    EXPECT_TRUE(StepAndTake().empty());
    // x and y lie 0.5 apart and far from p, so theirs is the only overlap. Sharing a parent does
    // not keep them from pairing.
    Ball("x", {10, 0, 0}, 0.5f, &p);
    Ball("y", {10.5f, 0, 0}, 0.5f, &p);
    EXPECT_EQ(StepAndTake(), (Journal{"x:Enter:y", "y:Enter:x"}));
}

TEST_F(PhysicsTest, DestroyingSelfInsideEnterStopsEverythingForIt) {
    // a overlaps b and c, and b overlaps c. a's first listener destroys a.
    GameObject& a = Ball("a", {0, 0, 0});
    // A second listener on a, which would write "a2:Enter:b" if delivery went on after the first
    // one destroyed the object.
    a.AddComponent<Listener>(journal, "a2");
    a.GetComponent<Listener>()->onEnter = [&](Listener& self, Collider&) { engine.Destroy(&self.gameObject()); };
    Ball("b", {0.6f, 0, 0});
    Ball("c", {0.6f, 0.3f, 0});
    // After a's first line the rest of the a-b pair is dropped, b's side included, and the a-c
    // pair as well. The b-c pair does not involve a and is delivered in full.
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:b", "b:Enter:c", "c:Enter:b"}));
    EXPECT_EQ(engine.Find("a"), nullptr);
    // No exit for the pairs a was in, now or later.
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_TRUE(StepAndTake().empty());
    // What remains is the contact between b and c.
    EXPECT_EQ(engine.physics().contactCount(), 1u);
}

TEST_F(PhysicsTest, DestroyingTheOtherInsideEnterIsSafeAndSilent) {
    GameObject& a = Ball("a", {0, 0, 0});
    Ball("b", {0.6f, 0, 0});
    // b and c are 1.2 apart, so each of them touches a alone.
    Ball("c", {-0.6f, 0, 0});
    a.GetComponent<Listener>()->onEnter = [&](Listener&, Collider& other) { engine.Destroy(&other.gameObject()); };
    // b dies before hearing of a; c's pair comes next and c dies the same way.
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:b", "a:Enter:c"}));
    // The objects destroyed in the callbacks are already freed when the step returns.
    EXPECT_EQ(engine.AllObjects().size(), 1u);
    EXPECT_TRUE(StepAndTake().empty());

    // Destroyed from outside while overlapping: no exit for the one left behind.
    a.GetComponent<Listener>()->onEnter = nullptr;
    GameObject& d = Ball("d", {0.5f, 0, 0});
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:d", "d:Enter:a"}));
    engine.Destroy(&d);
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_TRUE(StepAndTake().empty());
}

TEST_F(PhysicsTest, ObjectCreatedInsideACallbackJoinsFromTheNextStep) {
    GameObject& a = Ball("a", {0, 0, 0});
    a.GetComponent<Listener>()->onEnter = [&](Listener& self, Collider&) {
        self.onEnter = nullptr;
        Ball("late", {-0.6f, 0, 0});
    };
    Ball("b", {0.5f, 0, 0});
    // The new ball overlaps a from the moment it is made, but this step's contacts do not include
    // it.
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:b", "b:Enter:a"}));
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:late", "late:Enter:a"}));
    EXPECT_TRUE(StepAndTake().empty());

    // The same holds for one made in an Update, before this frame's contacts.
    engine.CreateObject("spawner").AddComponent<OnFirstUpdate>([&] { Ball("spawned", {0, -0.9f, 0}); });
    EXPECT_TRUE(StepAndTake().empty());
    EXPECT_EQ(StepAndTake(), (Journal{"a:Enter:spawned", "spawned:Enter:a"}));
}

TEST_F(PhysicsTest, SimultaneousContactsArriveInSerialOrderExitsFirst) {
    // z wakes first, so its enter would lead if enters were not kept after exits.
    Ball("z", {10, 0, 0});
    Ball("s3", {0, 0.8f, 0});
    Ball("s1", {0.8f, 0, 0});
    Ball("s2", {0, -0.8f, 0});
    GameObject& hub = Ball("hub", {0, 0, 0});
    // The outer balls are at least 1.13 from each other, so only the hub forms pairs. They follow
    // creation order, s3 before s1 before s2, and within a pair the older object hears first.
    EXPECT_EQ(StepAndTake(), (Journal{"s3:Enter:hub", "hub:Enter:s3", "s1:Enter:hub", "hub:Enter:s1",
                                      "s2:Enter:hub", "hub:Enter:s2"}));
    // Leaves the three s balls and lands 0.5 from z, so exits and an enter fall into the same
    // step.
    hub.transform().SetPosition({10.5f, 0, 0});
    EXPECT_EQ(StepAndTake(), (Journal{"s3:Exit:hub", "hub:Exit:s3", "s1:Exit:hub", "hub:Exit:s1", "s2:Exit:hub",
                                      "hub:Exit:s2", "z:Enter:hub", "hub:Enter:z"}));
}

namespace {
// One collider of an overlap case. A sphere reads radius and a box reads size; the other of the
// two is ignored.
struct Side {
    bool box = false;
    Vector3 pos;
    float radius = 0.5f;
    Vector3 size{1, 1, 1};
    Vector3 center{};
    Vector3 scale{1, 1, 1};
    Vector3 euler{};
};
// Builds a sphere of radius 0.5. The values are positional, so their order must follow the fields
// of Side.
Side S(Vector3 pos, Vector3 center = {}, Vector3 scale = {1, 1, 1}, Vector3 euler = {}) {
    return {false, pos, 0.5f, {}, center, scale, euler};
}
// Builds a box. It takes no rotation, so the boxes in the table are aligned with the axes.
Side B(Vector3 pos, Vector3 size = {1, 1, 1}, Vector3 center = {}, Vector3 scale = {1, 1, 1}) {
    return {true, pos, 0, size, center, scale, {}};
}
// A pair of shapes with the expected answer; the text names the case when it fails.
struct OverlapCase {
    const char* what;
    Side a, b;
    bool overlap;
};
}  // namespace

TEST_F(PhysicsTest, OverlapTable) {
    // Spheres have radius 0.5 and boxes size 1 unless a case says otherwise.
    const Vector3 one{1, 1, 1}, quarter{0, 0, 90};
    // Distances sit just inside or outside the limit, and touching counts as overlap. Scale (2, 1,
    // 1) doubles a sphere's radius to 1, so the limit is 1.5: 1.4 hits and 1.6 misses. A box
    // corner lies at (0.5, 0.5): a sphere at 0.85 on both axes is 0.495 away and hits, one at 0.9
    // is 0.566 away and misses. A box 2 wide reaches 1 and its neighbour 0.5, so 1.49 overlaps and
    // 1.51 does not.
    const OverlapCase cases[] = {
        {"spheres apart", S({0, 0}), S({1.01f, 0}), false},
        {"spheres touching", S({0, 0}), S({1, 0}), true},
        {"spheres apart in depth", S({0, 0}), S({0, 0, 1.2f}), false},
        {"scale grows the radius", S({0, 0}, {}, {2, 1, 1}), S({1.4f, 0}), true},
        {"scale does not reach", S({0, 0}, {}, {2, 1, 1}), S({1.6f, 0}), false},
        {"centre offset", S({0, 0}, {1, 0, 0}), S({1.9f, 0}), true},
        {"offset follows rotation", S({0, 0}, {1, 0, 0}, one, quarter), S({0, 1.8f}), true},
        {"rotated offset leaves x", S({0, 0}, {1, 0, 0}, one, quarter), S({1.8f, 0}), false},
        {"sphere on box face", B({0, 0}), S({0.99f, 0}), true},
        {"sphere off box face", B({0, 0}), S({1.01f, 0}), false},
        {"sphere near box corner", B({0, 0}), S({0.85f, 0.85f}), true},
        {"sphere past box corner", B({0, 0}), S({0.9f, 0.9f}), false},
        {"box scaled to the sphere", B({0, 0}, one, {}, {3, 1, 1}), S({1.9f, 0}), true},
        {"boxes overlapping", B({0, 0}, {2, 1, 1}), B({1.49f, 0}), true},
        {"boxes apart", B({0, 0}, {2, 1, 1}), B({1.51f, 0}), false},
        {"boxes apart in depth", B({0, 0}), B({0, 0, 1.2f}), false},
        {"box centre offset", B({0, 0}, one, {0, 2, 0}), B({0, 2.9f}), true},
    };
    for (const auto& c : cases) {
        // A fresh engine for each case, so shapes from earlier rows cannot add to the contact
        // count.
        Engine e{{.echoLog = false}};
        for (const Side* s : {&c.a, &c.b}) {
            GameObject& o = e.CreateObject("o");
            o.transform().SetPosition(s->pos);
            o.transform().SetLocalScale(s->scale);
            o.transform().SetEulerAngles(s->euler);
            if (s->box)
                o.AddComponent<BoxCollider>().size = s->size;
            else
                o.AddComponent<SphereCollider>().radius = s->radius;
            // Set through the base class, since both shapes share the offset.
            o.GetComponent<Collider>()->center = s->center;
        }
        e.Step(kDt);
        EXPECT_EQ(e.physics().contactCount(), c.overlap ? 1u : 0u) << c.what;
    }
}

TEST_F(PhysicsTest, GridFindsExactlyThePairsThatOverlap) {
    // Mixed sizes, one big box and a far outlier, checked against every pair.
    RandomSource rnd(7);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        std::string name = "o" + std::to_string(i);
        // Values in braces are evaluated left to right, so the draws happen in a fixed order. As
        // plain function arguments they could be drawn in a different order by another compiler.
        Vector3 pos{rnd.Range(0.0f, 14.0f), rnd.Range(0.0f, 26.0f), rnd.Range(-0.2f, 0.2f)};
        // Every third object is a box, which makes 100 boxes and 200 balls.
        GameObject& o = i % 3 ? Ball(name, pos, rnd.Range(0.05f, 0.8f))
                              : Box(name, pos, {rnd.Range(0.1f, 1.5f), rnd.Range(0.1f, 1.5f), 0.3f});
        all.push_back(o.GetComponent<Collider>());
    }
    all.push_back(Box("big", {7, 13, 0}, {6, 3, 1}).GetComponent<Collider>());
    all.push_back(Ball("far", {400, -300, 0}).GetComponent<Collider>());
    // 0.9 from "far" with radii of 0.5, so there is one genuine pair a long way from the crowd, at
    // a negative coordinate.
    all.push_back(Ball("nearFar", {400.9f, -300, 0}).GetComponent<Collider>());

    // Turns the names in journal lines back into positions in the list, which works because each
    // name is used once.
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < all.size(); ++i) index[all[i]->gameObject().name()] = i;
    // A multiset keeps repeats, so an enter that is missing or delivered twice makes the
    // comparison fail.
    std::multiset<std::pair<size_t, size_t>> expected;
    // Tries each pair with the engine's own shape test. This checks how candidate pairs are found,
    // while the shape test itself is covered by the table above.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (PhysicsSystem::Overlaps(PhysicsSystem::WorldShape(*all[i]), PhysicsSystem::WorldShape(*all[j]))) {
                // Each side hears of the pair once.
                expected.insert({i, j});
                expected.insert({i, j});
            }
    ASSERT_GT(expected.size(), 100u) << "the scene should be crowded enough to mean something";

    std::multiset<std::pair<size_t, size_t>> got;
    for (const auto& line : StepAndTake()) {
        size_t colon = line.find(":Enter:");
        ASSERT_NE(colon, std::string::npos) << line;
        // ":Enter:" is seven characters long, so "o3:Enter:o12" splits into "o3" and "o12". An
        // unknown name makes at() throw.
        size_t self = index.at(line.substr(0, colon)), other = index.at(line.substr(colon + 7));
        // Puts the smaller index first, so both sides of a pair count towards the same entry.
        got.insert({std::min(self, other), std::max(self, other)});
    }
    EXPECT_EQ(got, expected);
    // Each pair was entered twice, once per side, but is one contact.
    EXPECT_EQ(engine.physics().contactCount(), expected.size() / 2);
}

TEST_F(PhysicsTest, OverlapSphereSeesWhatIsThereInSerialOrder) {
    GameObject& far = Ball("far", {5, 0, 0});
    GameObject& box = Box("box", {1.2f, 0, 0}, {1, 1, 1});
    GameObject& ball = Ball("ball", {-1, 0, 0});
    GameObject& off = Ball("off", {0, 1, 0});
    GameObject& gone = Ball("gone", {0, -1, 0});
    GameObject& hidden = Ball("hidden", {0, 0.5f, 0});
    off.GetComponent<SphereCollider>()->SetEnabled(false);
    hidden.SetActive(false);
    // Only marks the object; no step follows to free it, and the query must leave it out all the
    // same.
    engine.Destroy(&gone);
    GameObject& fresh = Ball("fresh", {0, 0, 0});  // not started yet, still found
    // No frame has run in this test, so the query has to read the colliders as they stand now. The
    // box reaches in to 0.7 and the ball to 0.5, both within the radius of 1, while the nearest
    // point of far is at 4.5.
    std::vector<Collider*> hits = engine.physics().OverlapSphere({0, 0, 0}, 1.0f);
    // Creation order and not distance: fresh sits at the centre of the query and still comes last.
    EXPECT_EQ(hits, (std::vector<Collider*>{box.GetComponent<Collider>(), ball.GetComponent<Collider>(),
                                            fresh.GetComponent<Collider>()}));
    EXPECT_TRUE(engine.physics().OverlapSphere({5, 3, 0}, 1.0f).empty());
    // 1.4 is within the combined radius of 1.5, whereas the 3 in the query before it was not.
    EXPECT_EQ(engine.physics().OverlapSphere({5, 1.4f, 0}, 1.0f),
              (std::vector<Collider*>{far.GetComponent<Collider>()}));
}

TEST_F(PhysicsTest, CollidersAreRegisteredForContent) {
    const TypeInfo* sphere = engine.registry().Find("SphereCollider");
    const TypeInfo* box = engine.registry().Find("BoxCollider");
    ASSERT_TRUE(sphere && box);
    // The factory gives a bare component that belongs to no object or engine, which is enough for
    // setting fields.
    auto made = sphere->factory();
    InstantiateContext ctx;
    // Two stages: parse turns the JSON value into a setter, and the setter then writes it into the
    // component it is given.
    sphere->FindField("radius")->parse(2.5)(*made, ctx);
    // With two numbers given, z stays at 0.
    sphere->FindField("center")->parse(nlohmann::json::array({1, 2}))(*made, ctx);
    // Casting to a reference throws if the factory made some other type, so the test cannot carry
    // on with a wrong object.
    auto& s = dynamic_cast<SphereCollider&>(*made);
    EXPECT_EQ(s.radius, 2.5f);
    EXPECT_EQ(s.center, (Vector3{1, 2, 0}));
    auto b = box->factory();
    box->FindField("size")->parse(nlohmann::json::array({3, 4, 5}))(*b, ctx);
    EXPECT_EQ(dynamic_cast<BoxCollider&>(*b).size, (Vector3{3, 4, 5}));
    EXPECT_NE(box->FindField("center"), nullptr);
}
