#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// Numbers are plain decimal text (digits, a point, an exponent) as every reader of the game
// takes them: no spaces, signs or hex, which the C library's readers let through.
TEST(Options, NumbersArePlainDecimalsInRange) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // null when the options are taken
    };
    const Case cases[] = {
        {{"--seconds", "3"}, nullptr},
        {{"--seconds", "2.5"}, nullptr},
        {{"--seconds", "86400"}, nullptr},
        {{"--seconds", " 3"}, "--seconds needs a number of seconds, not \" 3\""},
        {{"--seconds", "3 "}, "--seconds needs a number of seconds, not \"3 \""},
        {{"--seconds", "0x10"}, "--seconds needs a number of seconds, not \"0x10\""},
        {{"--seconds", "+3"}, "--seconds needs a number of seconds, not \"+3\""},
        {{"--seconds", "1e3"}, nullptr},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds, not \"inf\""},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds, not \"nan\""},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, not \"-1\""},
        {{"--seconds", "86400.5"}, "--seconds must be at most 86400 (a day), not \"86400.5\""},
        {{"--frames", "0x10"}, "--frames needs a whole number, not \"0x10\""},
        {{"--frames", " 3"}, "--frames needs a whole number, not \" 3\""},
        {{"--seed", "07"}, nullptr},
        {{"--seed", "1.5"}, "--seed needs a whole number, not \"1.5\""},
        {{"--autoplay", "0.5"}, nullptr},
        {{"--autoplay", "1.5"}, "--autoplay needs a skill from 0 to 1, not \"1.5\""},
        // Scenes are three: a fourth is a bad option, not a run that fails later.
        {{"--scene", "2"}, nullptr},
        {{"--scene", "3"}, "--scene needs a scene index (0 home, 1 level map, 2 play), not \"3\""},
        {{"--scene", "-1"}, "--scene needs a scene index (0 home, 1 level map, 2 play), not \"-1\""},
        // The ruby preset ends where the counter has room and rewards cannot overflow it.
        {{"--ruby", "0"}, nullptr},
        {{"--ruby", "99999"}, nullptr},
        {{"--ruby", "100000"}, "--ruby needs a balance from 0 to 99999, not \"100000\""},
        {{"--ruby", "2147483647"}, "--ruby needs a balance from 0 to 99999, not \"2147483647\""},
        {{"--ruby", "-1"}, "--ruby needs a balance from 0 to 99999, not \"-1\""},
        {{"--level", "3.0"}, "--level needs a level number (1 and up), not \"3.0\""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        std::string error;
        auto o = app::ParseOptions(c.args, error);
        if (!c.error) {
            EXPECT_TRUE(o) << error;
        } else {
            EXPECT_FALSE(o);
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(Options, TakenValuesAreTheOnesGiven) {
    std::string error;
    auto o = app::ParseOptions({"--seconds", "2.5", "--scene", "1", "--ruby", "99999", "--verbose"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->scene, 1);
    EXPECT_EQ(o->ruby, 99999);
    EXPECT_TRUE(o->verbose);
    auto quiet = app::ParseOptions({"--headless"}, error);
    ASSERT_TRUE(quiet) << error;
    EXPECT_FALSE(quiet->verbose);
}

}  // namespace
