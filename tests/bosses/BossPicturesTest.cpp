// The boss pictures join the picture library when the game's types are registered, and
// paint a figure on a clear ground.
#include <gtest/gtest.h>

#include <string>

#include "app/Runner.h"
#include "platform/Engine.h"
#include "platform/Pictures.h"

TEST(BossPictures, AreInTheLibraryAndPaintAFigureOnAClearGround) {
    platform::Engine engine({.echoLog = false});
    app::RegisterGameTypes(engine.registry());
    platform::Pictures pictures;
    for (const char* name : {"boss_blue", "boss_frost", "boss_green", "boss_flier", "boss_shot", "boss_hit"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::Pictures::Has(name));
        const platform::Picture* p = pictures.Find(name);
        ASSERT_NE(p, nullptr);
        const platform::PictureLevel& full = p->levels.front();
        EXPECT_EQ(full.width, full.height);
        EXPECT_GT(p->levels.size(), 3u) << "halved copies for small sizes";
        EXPECT_GT(full.Alpha(full.width / 2, full.height / 2), 200) << "solid in the middle";
        EXPECT_EQ(full.Alpha(0, 0), 0) << "clear in the corner";
    }
    // The bosses differ in colour, not only in name.
    auto middle = [&](const char* n) {
        const auto& l = pictures.Find(n)->levels.front();
        return l.Pixel(l.width / 2, l.height * 3 / 4);
    };
    EXPECT_NE(middle("boss_blue"), middle("boss_green"));
    EXPECT_NE(middle("boss_blue"), middle("boss_frost"));
    const platform::Picture* bar = pictures.Find("boss_bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width(), 8 * bar->height()) << "a wide bar";
    // A name the library already has keeps its own painter.
    const uint32_t before = pictures.Find("marble_0")->levels.front().Pixel(64, 64);
    platform::Pictures::Register({"marble_0", 16, [](float, float, float, int) { return platform::PaintedPixel{1, 0, 1, 1}; }});
    platform::Pictures fresh;
    EXPECT_EQ(fresh.Find("marble_0")->levels.front().Pixel(64, 64), before);
}
