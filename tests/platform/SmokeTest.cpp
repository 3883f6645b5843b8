/*
 * Builds an engine and checks that one step counts one frame.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"

TEST(Engine, StepsAdvanceTime) {
    platform::Engine e({.echoLog = false});
    e.Step(0.5f);
    EXPECT_EQ(e.time().frameCount, 1u);
}
