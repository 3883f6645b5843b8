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

}  // namespace
