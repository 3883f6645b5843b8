#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ProcessState.h"

namespace {

int gCount = 7;
std::vector<std::string> gNames{"a", "b"};
const bool kKept = platform::ProcessState::Keep(gCount, gNames);

struct Solo : platform::Singleton<Solo> {
    void Wake() { SetInstance(); }
    void Leave() { ClearInstance(); }
};

TEST(ProcessState, KeptValuesGoBackToWhatTheyWereAtStartUp) {
    ASSERT_TRUE(kKept);
    gCount = 3;
    gNames.push_back("c");
    platform::ProcessState::ResetAll();
    EXPECT_EQ(gCount, 7);
    EXPECT_EQ(gNames, (std::vector<std::string>{"a", "b"}));
    // A second reset restores the same first values, not the last ones it saw.
    gCount = 9;
    platform::ProcessState::ResetAll();
    EXPECT_EQ(gCount, 7);
}

TEST(ProcessState, SingletonIsSetOnWakeClearedOnlyByItsHolderAndByTheReset) {
    Solo first, second;
    first.Wake();
    EXPECT_EQ(Solo::instance, &first);
    second.Wake();
    first.Leave();
    EXPECT_EQ(Solo::instance, &second) << "an older one leaving keeps the newer holder";
    second.Leave();
    EXPECT_EQ(Solo::instance, nullptr);

    first.Wake();  // and never leaves, as a test that fails half-way would
    platform::ProcessState::ResetAll();
    EXPECT_EQ(Solo::instance, nullptr);
}

// A game run inside another trades every value for its own: it starts from start-up
// values, keeps its own between trades, and the outer run finds its values untouched.
TEST(ProcessState, TradingTwiceWithAWorldPutsEveryValueBack) {
    Solo outer, inner;
    outer.Wake();
    gCount = 11;
    platform::ProcessState::World world;
    platform::ProcessState::Trade(world);
    EXPECT_EQ(gCount, 7);
    EXPECT_EQ(Solo::instance, nullptr);
    inner.Wake();
    gCount = 12;
    platform::ProcessState::Trade(world);
    EXPECT_EQ(gCount, 11);
    EXPECT_EQ(Solo::instance, &outer);
    platform::ProcessState::Trade(world);
    EXPECT_EQ(gCount, 12);
    EXPECT_EQ(Solo::instance, &inner);
    platform::ProcessState::Trade(world);
    EXPECT_EQ(gCount, 11);
    EXPECT_EQ(Solo::instance, &outer);
    platform::ProcessState::ResetAll();
}

}  // namespace
