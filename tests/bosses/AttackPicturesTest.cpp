// What bosses throw is drawn: the effects painted in code are light on a clear ground, and
// every projectile and effect template comes up with a picture the library has.
#include <gtest/gtest.h>

#include <string>

#include "app/Runner.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Pictures.h"
#include "platform/Sprite.h"

// The bosses' effects are painted in code: light on a clear ground, solid in the middle.
TEST(AttackPictures, EffectsAreLightOnAClearGround) {
    platform::Engine engine({.echoLog = false});
    app::RegisterGameTypes(engine.registry());
    platform::Pictures pictures;
    for (const char* name : {"boss_hit", "boss_beam", "boss_muzzle", "boss_splash", "hole_smoke"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(platform::Pictures::Has(name));
        ASSERT_FALSE(platform::Pictures::FromFile(name));
        const platform::Picture* p = pictures.Find(name);
        ASSERT_NE(p, nullptr);
        const platform::PictureLevel& full = p->levels.front();
        EXPECT_GT(full.Alpha(full.width / 2, full.height / 2), 60);
        EXPECT_EQ(full.Alpha(0, 0), 0) << "clear in the corner";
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
