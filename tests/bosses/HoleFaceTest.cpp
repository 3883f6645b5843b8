// The hole's face: which of its 21 looks shows for a distance, and the smoke that comes
// once when the chain gets within 9 units and goes when it backs off.
#include <gtest/gtest.h>

#include <string>

#include "bosses/Blockers.h"
#include "chain/ChainFixture.h"
#include "meta/Sound.h"
#include "platform/Audio.h"
#include "platform/Sprite.h"

// Checks the hole's face in two steps: FaceFor alone, from a table of distances, then the whole
// object in a running engine. The Hole fixture sets one still ball at a chosen distance, steps a
// frame, and lets the tests read the sprite name and count the smoke objects.
TEST(HoleFace, TheFaceForADistance) {
    struct Case {
        float d;
        int face;
    };
    for (const Case c : {Case{12, 0}, Case{10, 0}, Case{9.7f, 1}, Case{9.5f, 2}, Case{8.2f, 4}, Case{5, 11}, Case{0.7f, 19},
                         Case{0.5f, 20}, Case{0.2f, 20}, Case{0, 20}}) {
        EXPECT_EQ(bosses::hangKorva::FaceFor(c.d), c.face) << c.d;
    }
}

namespace {
struct Hole : chaintest::ChainFixture {
    chain::Sphere* ball = nullptr;
    bosses::hangKorva* face = nullptr;
    platform::SpriteRenderer* look = nullptr;
    void SetUp() override {
        ChainFixture::SetUp();
        auto& m = engine->CreateObject("Templates").AddComponent<core::MonoUtils>();
        // Each name carries its own index, so "face17" on the sprite proves that face 17 was
        // picked.
        for (int i = 0; i <= 20; ++i) m.HangKorva.push_back("face" + std::to_string(i));
        m.smokeHoleTemplate = {"BossHit"};
        engine->Instantiate("SoundPlayer");
        auto& o = engine->CreateObject("Hole");
        // x = 10 is the path's last waypoint, so a ball at 10 - d is d away from the hole.
        o.transform().SetPosition({10, 0, 0});
        look = &o.AddComponent<platform::SpriteRenderer>();
        face = &o.AddComponent<bosses::hangKorva>();
    }
    void At(float distance) {
        if (!ball) {
            ball = AddBall(10 - distance);
            ball->SetSpeedAtOnce(0);
        }
        ball->transform().SetPosition({10 - distance, 0, 0});
        // The small addition stops a quotient just under a whole number from losing one: distance
        // 9.5 gives 0.5 / 0.1, index 5.
        ball->pathIndex = static_cast<int>((10 - distance) / 0.1f + 1e-4f);
        engine->Step(chaintest::kDt);
    }
    int Smoke() const {
        int n = 0;
        for (auto* o : engine->AllObjects()) n += o->name() == "BossHit";
        return n;
    }
};
}  // namespace

TEST_F(Hole, SmokeComesOnceWithinNineUnitsAndGoesWhenTheChainBacksOff) {
    At(9.5f);
    EXPECT_EQ(look->sprite, "face2");
    EXPECT_EQ(Smoke(), 0);
    At(8.5f);
    EXPECT_EQ(look->sprite, "face4");
    EXPECT_EQ(Smoke(), 1);
    At(2);
    EXPECT_EQ(Smoke(), 1) << "not again while it stays near";
    At(9.2f);
    EXPECT_EQ(Smoke(), 0);
    // Coming straight from 9.2 to 2 gives two smokes, while going from 8.5 to 2 added none.
    At(2);
    EXPECT_EQ(Smoke(), 2) << "closer than 2.5: a thicker smoke";
    EXPECT_EQ(look->sprite, "face17");
    ball->MyDestroy();
    // Stepped directly, not through At, which would still use the destroyed ball.
    engine->Step(chaintest::kDt);
    engine->Step(chaintest::kDt);
    EXPECT_EQ(Smoke(), 0) << "an empty path is far from the hole";
    EXPECT_EQ(look->sprite, "face0");
}
