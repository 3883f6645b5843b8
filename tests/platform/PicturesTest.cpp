/*
 * Checks that the glow and spark pictures have fully transparent corner pixels, a nearly opaque
 * middle and a second level at half the height.
 */
#include <gtest/gtest.h>

#include "platform/Pictures.h"

using namespace platform;

// The plain effect shapes fade out before the picture's edge.
TEST(Pictures, EffectsHaveClearCornersAndASolidMiddle) {
    Pictures library;
    for (const char* name : {"glow", "spark"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Pictures::Has(name));
        const Picture* p = library.Find(name);
        ASSERT_NE(p, nullptr);
        // The test must stop here if there is one level, because levels[1] is read next.
        ASSERT_GT(p->levels.size(), 1u);
        EXPECT_EQ(p->levels[1].height, p->height() / 2);
        const PictureLevel& l = p->levels.front();
        int w = l.width, h = l.height;
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) EXPECT_EQ(l.Alpha(x, y), 0);
        EXPECT_GE(l.Alpha(w / 2, h / 2), 250);
    }
}
