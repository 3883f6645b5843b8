// What bosses throw is drawn: every attack picture is in the library with a figure on a
// clear ground, and every projectile and effect template comes up with a picture it has.
#include <gtest/gtest.h>

#include <string>

#include "app/Runner.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Pictures.h"
#include "platform/Sprite.h"

TEST(AttackPictures, PaintAFigureOnAClearGround) {
    platform::Engine engine({.echoLog = false});
    app::RegisterGameTypes(engine.registry());
    platform::Pictures pictures;
    struct Case {
        const char* name;
        float probeX, probeY;  // a point of the figure, as shares of the picture (0.5: the middle)
    };
    const Case cases[] = {
        {"boss_orb", 0.5f, 0.5f},    {"boss_bolt", 0.5f, 0.5f},  {"boss_curve", 0.5f, 0.5f},
        {"boss_skull", 0.5f, 0.35f}, {"boss_kunai", 0.5f, 0.4f}, {"boss_beam", 0.5f, 0.5f},
        {"boss_muzzle", 0.5f, 0.5f}, {"boss_splash", 0.5f, 0.5f}, {"launcher_frost", 0.5f, 0.2f},
        {"boss_blocker", 0.5f, 0.5f}, {"boss_blocker_spiked", 0.5f, 0.5f}, {"boss_balloon", 0.5f, 0.36f},
        {"boss_balloon_basket", 0.5f, 0.36f}, {"hole_smoke", 0.5f, 0.5f}, {"hole_face_0", 0.5f, 0.83f},
        {"hole_face_20", 0.5f, 0.83f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::Pictures::Has(c.name));
        const platform::Picture* p = pictures.Find(c.name);
        ASSERT_NE(p, nullptr);
        const platform::PictureLevel& full = p->levels.front();
        EXPECT_GT(full.Alpha(static_cast<int>(full.width * c.probeX), static_cast<int>(full.height * c.probeY)), 60);
        EXPECT_EQ(full.Alpha(0, 0), 0) << "clear in the corner";
    }
    // The frost crust lets the launcher show through in the middle.
    const auto& frost = pictures.Find("launcher_frost")->levels.front();
    EXPECT_LT(frost.Alpha(frost.width / 2, frost.height / 2), 160);
    // Every face round the hole leaves its mouth open, so the hole shows through.
    for (int i = 0; i <= 20; ++i) {
        const auto& face = pictures.Find("hole_face_" + std::to_string(i))->levels.front();
        EXPECT_EQ(face.Alpha(face.width / 2, face.height / 2), 0) << i;
    }
    // The beam is a tall strip.
    EXPECT_EQ(pictures.Find("boss_beam")->height(), 4 * pictures.Find("boss_beam")->width());
}

TEST(AttackPictures, EveryAttackTemplateShowsAPictureTheLibraryHas) {
    platform::Engine engine({.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false});
    app::RegisterGameTypes(engine.registry());
    engine.content().Load();
    for (const char* name : {"BossShot", "BossOrb", "BossSpriteOrb", "BossBolt", "BossStraight", "BossChaser",
                             "BossCurveRight", "BossCurveLeft", "BossCurveRightShifter", "BossCurveLeftShifter",
                             "BossSkullRight", "BossSkullLeft", "BossKunai", "BossLaser", "BossLaserMuzzle", "BossSplash",
                             "BossHotSplash", "BossBlockerSlide", "BossBlockerRise", "BossBlockerBoss", "BossBlockerSpiked",
                             "BossBlockerStanding", "BossBlockerSlideShooter", "BossBlockerTurret", "BossBalloon",
                             "BossBalloonBasket", "HoleSmoke"}) {
        SCOPED_TRACE(name);
        platform::GameObject* o = engine.Instantiate(name, {0, 0, 0});
        ASSERT_NE(o, nullptr);
        auto* r = o->GetComponentInChildren<platform::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(platform::Pictures::Has(r->sprite)) << r->sprite;
    }
}
