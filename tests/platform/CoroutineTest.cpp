/*
 * Checks on which engine frame a coroutine owned by a component resumes, and what ends it.
 * Sequences write notes stamped with the frame count into a shared log, a helper moves the engine
 * on by a set number of frames, and the tests compare the log with exact stamps. Frame, time and
 * condition waits come first, then nesting, then owners that go away while their sequence is
 * suspended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "support/Harness.h"

using namespace platform;

namespace {
using support::kDt;

// Gives StartCoroutine a component to act as owner; it needs no behaviour of its own.
class Host : public Component {};

struct CoroutineTest : ::testing::Test {
    Engine engine{{.echoLog = false}};
    std::vector<std::string> log;
    // Initialised through engine, so it has to stay declared after it.
    Host& host = engine.CreateObject("host").AddComponent<Host>();
    void Steps(int n) {
        support::StepFrames(engine, n);
    }
    // The frame on which each note was written.
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(engine.time().frameCount)); }
};
}  // namespace

TEST_F(CoroutineTest, WaitsCountGameTimeAndFrames) {
    bool flag = false;
    // A coroutine lambda keeps its captures in the closure and not in the coroutine frame, so the
    // named closure has to live as long as the sequence can still resume. Passing a temporary
    // lambda's result instead would leave the captures dangling after the first wait.
    auto seq = [this, &flag]() -> Task {
        Note("begin");
        co_await NextFrame();
        Note("next");
        co_await Wait(0.1f);  // six frames at 60 a second
        Note("waited");
        co_await WaitUntil([&flag] { return flag; });
        Note("until");
    };
    Steps(1);
    host.StartCoroutine(seq());
    EXPECT_EQ(log, (std::vector<std::string>{"begin@1"})) << "runs to its first wait at once";
    Steps(1);
    EXPECT_EQ(log.back(), "next@2");
    Steps(6);
    // The wait begins on frame 2 and 0.1 s takes six frames of 1/60 s, so it ends on 2 + 6 = 8.
    EXPECT_EQ(log.back(), "waited@8");
    Steps(3);
    EXPECT_EQ(log.size(), 3u);
    flag = true;
    Steps(1);
    // The condition is polled by the frame: frames 9 to 11 saw false, and 12 is the first one
    // after the flag changed.
    EXPECT_EQ(log.back(), "until@12");
    EXPECT_EQ(engine.coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, TimeScaleStretchesWaits) {
    engine.time().timeScale = 0.5f;
    auto seq = [this]() -> Task {
        co_await Wait(0.1f);
        Note("done");
    };
    host.StartCoroutine(seq());
    // At half speed a frame adds 1/120 s of game time, so 0.1 s needs twelve frames and eleven
    // must leave the log empty.
    Steps(11);
    EXPECT_TRUE(log.empty());
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"done@12"}));
}

TEST_F(CoroutineTest, NestedSequencesRunInsideTheirParent) {
    auto inner = [this](int id) -> Task {
        Note("inner" + std::to_string(id));
        co_await NextFrame();
        Note("inner" + std::to_string(id) + "-end");
    };
    auto outer = [this, inner]() -> Task {
        co_await inner(1);
        co_await inner(2);
        Note("outer-end");
    };
    host.StartCoroutine(outer());
    Steps(2);
    // A finished inner sequence hands control back within the same frame, which is why inner1-end
    // and inner2 both carry 1, and inner2-end and outer-end both carry 2.
    EXPECT_EQ(log, (std::vector<std::string>{"inner1@0", "inner1-end@1", "inner2@1", "inner2-end@2", "outer-end@2"}));
}

// Owner destroyed or deactivated: the sequence ends silently and never runs again.
TEST_F(CoroutineTest, EndsWithItsOwner) {
    struct Case {
        const char* name;
        std::function<void(Engine&, GameObject&)> end;
        bool freesObject;  // then `o` must not be touched again
    };
    std::vector<Case> cases = {
        {"destroy", [](Engine& e, GameObject& o) { e.Destroy(&o); }, true},
        {"deactivate", [](Engine&, GameObject& o) { o.SetActive(false); }, false},
        {"deactivate parent", [](Engine&, GameObject& o) { o.parent()->SetActive(false); }, false},
        {"destroy component", [](Engine& e, GameObject& o) { e.Destroy(o.GetComponent<Host>()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = engine.CreateObject("parent");
        GameObject& o = engine.CreateObject("o", &parent);
        Host& h = o.AddComponent<Host>();
        int ticks = 0;
        auto seq = [&ticks]() -> Task {
            for (;;) {
                ++ticks;
                co_await NextFrame();
            }
        };
        h.StartCoroutine(seq());
        Steps(2);
        // One tick when the coroutine starts and one for each of the two frames.
        EXPECT_EQ(ticks, 3);
        c.end(engine, o);
        Steps(2);
        // Switching the objects back on must not revive the sequence, so ticks has to stay at 3
        // below.
        if (!c.freesObject) {
            o.SetActive(true);
            parent.SetActive(true);
        }
        Steps(2);
        EXPECT_EQ(ticks, 3);
        engine.Destroy(&parent);
        Steps(1);
    }
    EXPECT_EQ(engine.coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, DestroyingItsOwnObjectFromInsideIsSafe) {
    auto seq = [this]() -> Task {
        co_await NextFrame();
        engine.Destroy(&host.gameObject());
        Note("after destroy");  // the current run finishes; no later resume
        co_await NextFrame();
        Note("never");
    };
    host.StartCoroutine(seq());
    Steps(3);
    EXPECT_EQ(log, (std::vector<std::string>{"after destroy@1"}));
}
