// The tuned numbers of the chain, written out: a changed value must fail here, which a
// test that compares against the code's own constant never does.
#include <gtest/gtest.h>

#include "core/Const.h"
#include "core/LevelRecords.h"
#include "core/SphereDefs.h"

namespace {

// Each row pairs a constant read from the code with a literal typed by hand. Name serves just to
// identify the row in a failure message, and values are held as float, so integer constants are
// converted on the way in.
struct Tuned {
    const char* name;
    float value;
    float want;
};

TEST(Constants, MarbleSpeedsTimesAndEffectDurations) {
    using core::Const;
    using core::SphereDefs;
    // SPACING is twice RADIUS and ROOM twice SPACING, yet all three are spelled out as literals,
    // so changing one of them means checking the other two as well.
    const Tuned cases[] = {
        {"RADIUS", SphereDefs::RADIUS, 0.26f},
        {"SPACING", SphereDefs::SPACING, 0.52f},
        {"ROOM", SphereDefs::ROOM, 1.04f},
        {"MIN_RUN", static_cast<float>(SphereDefs::MIN_RUN), 3},
        {"FLYING_SPEED", SphereDefs::FLYING_SPEED, 12},
        {"REVERSE_SPEED", SphereDefs::REVERSE_SPEED, 5},
        {"BACKWARD_SPEED", SphereDefs::BACKWARD_SPEED, 2.5f},
        {"PUSH_SPEED", SphereDefs::PUSH_SPEED, 3.5f},
        {"REPLACE_SPEED", SphereDefs::REPLACE_SPEED, 3.4f},
        {"JOIN_TIME", SphereDefs::JOIN_TIME, 0.06f},
        {"SLOWDOWN_TIME_LONG", SphereDefs::SLOWDOWN_TIME_LONG, 5},
        {"SLOWDOWN_TIME_SHORT", SphereDefs::SLOWDOWN_TIME_SHORT, 3},
        {"PAUSE_TIME", Const::PAUSE_TIME, 5},
        {"BACKWARD_TIME", Const::BACKWARD_TIME, 1.3f},
        {"BACKWARD_TIME_ADS", Const::BACKWARD_TIME_ADS, 5},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists all the
    // rows that differ.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.value, c.want) << c.name;
}

TEST(Constants, AFreshLevelRecordAndItsItemSettings) {
    // Built without any file, so these values are the record's own member defaults.
    const core::Attacks level;
    // The casts are needed: brace initialisation refuses to narrow a run-time int to float.
    const Tuned cases[] = {
        {"speed", level.speed, 0.5f},
        {"maxSameBalls", static_cast<float>(level.maxSameBalls), 4},
        {"sameBallCoef", static_cast<float>(level.sameBallCoef), 200},
        {"score", static_cast<float>(level.score), 2000},
        {"itemConfig.maxItems", static_cast<float>(level.itemConfig.maxItems), 5},
        {"itemConfig.randomCoef", level.itemConfig.randomCoef, 30},
        {"itemConfig.minExplodeBalls", static_cast<float>(level.itemConfig.minExplodeBalls), 4},
        {"itemConfig.gapTime", level.itemConfig.gapTime, 11},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.value, c.want) << c.name;
    // These fields are not numbers and so cannot go through the float table.
    EXPECT_TRUE(level.attacks.empty());
    EXPECT_EQ(level.shooterType, core::BallShooterDefs::Type::Rotate);
    EXPECT_FALSE(level.cannonPosition.has_value());
}

}  // namespace
