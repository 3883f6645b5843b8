// The game's process-wide values, left as a test in the middle of a level would leave them,
// come back to their start-up values with the one reset the test program runs before each test.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/TimerNo.h"
#include "level/MainController.h"
#include "meta/CUtils.h"
#include "meta/GetCanonData.h"
#include "meta/RubyIncrease.h"
#include "platform/ProcessState.h"

namespace {

// One process-wide value under test: disturb moves it off its start-up value and atStartUp tells
// whether it is there now. The name serves the failure messages only.
struct Leftover {
    const char* name;
    std::function<void()> disturb;
    std::function<bool()> atStartUp;
};

// Works in three passes over one table: check and disturb each value, reset them together, then
// check them again. The single reset therefore has to cope with all of them being off at once.
TEST(ProcessReset, PutsBackWhatAPlayedLevelLeaves) {
    using chain::Sphere;
    using chain::SphereController;
    // The start-up values are written out here, not read from the game beforehand, so a deliberate
    // change to one must be made in this table as well. A new row needs a disturbance that its own
    // check can notice, such as 3 against a start of 1.
    const Leftover cases[] = {
        {"GetCanonData::i", [] { meta::GetCanonData::i = 3; }, [] { return meta::GetCanonData::i == 1; }},
        {"Sphere::target", [] { Sphere::target = 4; }, [] { return Sphere::target == 0; }},
        {"Sphere::a", [] { Sphere::a = 2; }, [] { return Sphere::a == 0; }},
        {"SphereController::beginDelayTime", [] { SphereController::beginDelayTime = 12.5f; },
         [] { return SphereController::beginDelayTime == 0; }},
        {"SphereController::endBackwardingTime", [] { SphereController::endBackwardingTime = 3; },
         [] { return SphereController::endBackwardingTime == 0; }},
        {"SphereController::a", [] { SphereController::a = 5; }, [] { return SphereController::a == 0; }},
        {"SphereController::currentTypes", [] { SphereController::currentTypes.push_back({}); },
         [] { return SphereController::currentTypes.empty(); }},
        {"SphereController::attacks", [] { SphereController::attacks.speed = 9; },
         [] { return SphereController::attacks.speed == 0.5f; }},
        {"TimerNo::hearth", [] { level::TimerNo::hearth = 7; }, [] { return level::TimerNo::hearth == 0; }},
        {"MainController::overnomore", [] { level::MainController::overnomore = 2; },
         [] { return level::MainController::overnomore == 0; }},
        {"RubyIncrease::flag", [] { meta::RubyIncrease::flag = false; }, [] { return meta::RubyIncrease::flag; }},
        {"GameState::states", [] { core::GameState::BeginFlying(); },
         [] { return core::GameState::states == std::vector<core::GameState::State>{core::GameState::State::Normal}; }},
        {"GameState::pauseGame", [] { core::GameState::pauseGame = true; }, [] { return !core::GameState::pauseGame; }},
        {"CUtils::packageName", [] { meta::CUtils::packageName = "other"; },
         [] { return meta::CUtils::packageName == "com.marblechain.game"; }},
    };
    for (const auto& c : cases) {
        // Stops before anything is disturbed if the value is already off, so a later failure can
        // be put down to the reset.
        ASSERT_TRUE(c.atStartUp()) << c.name << " is not at its start-up value before the test";
        c.disturb();
        // A disturbance without effect would let the last check pass even if the reset skipped
        // this value.
        ASSERT_FALSE(c.atStartUp()) << c.name << ": the disturbance changed nothing";
    }
    platform::ProcessState::ResetAll();
    // Carries on after a failure, so one run names every value the reset did not restore.
    for (const auto& c : cases) EXPECT_TRUE(c.atStartUp()) << c.name;
}

}  // namespace
