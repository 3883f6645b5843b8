// The test program's entry: every process-wide value goes back to its start-up state before
// each test, so no test sees what an earlier one left behind, whatever the order.
#include <gtest/gtest.h>

#include "platform/ProcessState.h"

namespace {
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::ProcessState::ResetAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return RUN_ALL_TESTS();
}
