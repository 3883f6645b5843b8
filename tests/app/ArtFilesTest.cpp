// The shipped artists' files (content/art/) keep what the game draws them by: their size,
// clear corners, the anchors the code places things at (the launcher's mouth and socket,
// the cart's front, the track's rails, the hole's open mouth) and what tells one look from
// another. Drawn at the reference screen's scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chain/ChainPictures.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Pictures.h"
#include "platform/UIButton.h"
#include "platform/UIImage.h"
#include "support/Harness.h"
#include "support/PictureCompare.h"

using namespace platform;

namespace {

uint8_t Channel(const PictureLevel& l, int x, int y, int c) { return l.rgba[(static_cast<size_t>(y) * l.width + x) * 4 + c]; }

struct ArtFiles : ::testing::Test {
    // The manifest registers its pictures for the whole process; the engine that read it is
    // kept for the templates some tests build.
    static void SetUpTestSuite() { engine = support::StartGameEngine().release(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }
    const PictureLevel& Full(const std::string& name) {
        EXPECT_TRUE(Pictures::FromFile(name)) << name << " is drawn from a file";
        const Picture* p = library.Find(name);
        if (!p) {
            ADD_FAILURE() << name << ": " << library.Failure(name);
            static const PictureLevel none{1, 1, {0, 0, 0, 0}};
            return none;
        }
        return p->levels.front();
    }
    static inline Engine* engine = nullptr;
    Pictures library;  // scale 1: the reference screen
};

}  // namespace

TEST_F(ArtFiles, EachIsItsListedSizeWithClearCornersAndTheMiddleItShould) {
    enum class Middle { Opaque, Clear, Any };
    struct Case {
        const char* name;
        int width, height;
        Middle middle;
    };
    const Case cases[] = {
        {"item_pause", 128, 128, Middle::Clear},     {"item_backward", 128, 128, Middle::Opaque},
        {"hammer", 128, 128, Middle::Opaque},        {"coin", 128, 128, Middle::Opaque},
        {"icon_rain", 128, 128, Middle::Any},        {"icon_backward", 128, 128, Middle::Clear},
        {"icon_hammer", 128, 128, Middle::Opaque},   {"ruby", 128, 128, Middle::Opaque},
        {"cannon", 256, 256, Middle::Opaque},        {"cannon_2", 256, 256, Middle::Opaque},
        {"cannon_3", 256, 256, Middle::Opaque},      {"video_close", 128, 128, Middle::Opaque},
        {"video_reward", 128, 128, Middle::Opaque},  {"boss_blue", 256, 256, Middle::Opaque},
        {"boss_frost", 256, 256, Middle::Opaque},    {"boss_green", 256, 256, Middle::Opaque},
        {"boss_flier", 128, 128, Middle::Opaque},    {"boss_shot", 128, 128, Middle::Opaque},
        {"boss_orb", 128, 128, Middle::Opaque},      {"boss_bolt", 128, 128, Middle::Opaque},
        {"boss_curve", 128, 128, Middle::Opaque},    {"boss_skull", 128, 128, Middle::Opaque},
        {"boss_kunai", 128, 128, Middle::Opaque},    {"boss_blocker", 128, 128, Middle::Opaque},
        {"boss_blocker_spiked", 128, 128, Middle::Opaque}, {"boss_balloon", 128, 128, Middle::Any},
        {"boss_balloon_basket", 128, 128, Middle::Any}, {"boss_bar_back", 256, 32, Middle::Opaque},
        {"hole", 256, 256, Middle::Opaque},          {"cart", 128, 128, Middle::Opaque},
        {"wheel", 128, 128, Middle::Opaque},         {"track", 32, 64, Middle::Opaque},
        {"track_bed", 32, 64, Middle::Opaque},       {"track_rail", 16, 32, Middle::Opaque},
        {"track_dot", 64, 64, Middle::Opaque},       {"ui_round_button", 128, 128, Middle::Opaque},
        {"switch_music_on", 128, 128, Middle::Opaque}, {"switch_sound_off", 128, 128, Middle::Opaque},
        {"hint_boss", 96, 96, Middle::Any},          {"hint_balloon", 96, 96, Middle::Any},
        {"hint_swap", 96, 96, Middle::Any},          {"hint_three_bosses", 96, 96, Middle::Any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureLevel& l = Full(c.name);
        ASSERT_EQ(l.width, c.width);
        ASSERT_EQ(l.height, c.height);
        const int w = l.width, h = l.height;
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) EXPECT_EQ(l.Alpha(x, y), 0);
        if (c.middle == Middle::Opaque) {
            EXPECT_GE(l.Alpha(w / 2, h / 2), 250);
        } else if (c.middle == Middle::Clear) {
            EXPECT_EQ(l.Alpha(w / 2, h / 2), 0);
        }
    }
    EXPECT_EQ(Full("video_backdrop").height, 448);
    // Backgrounds fill their box to the last row and column, at a tall phone's scale too,
    // where sizes round and an edge drawn only to the border comes out part-covered.
    Pictures phone;
    phone.SetScale(2340.0f / 1280);
    // Two of the worlds: each whole screen costs a tenth of a second to draw.
    const std::vector<std::string> backgrounds{"board", "video_backdrop", "world_1", "world_13"};
    for (Pictures* at : {&library, &phone})
        for (const std::string& name : backgrounds) {
            const Picture* p = at->Find(name);
            ASSERT_NE(p, nullptr) << name;
            const PictureLevel& l = p->levels.front();
            for (auto [x, y] : {std::pair{0, 0}, {l.width - 1, 0}, {0, l.height - 1}, {l.width - 1, l.height - 1}, {l.width / 2, l.height - 1}})
                EXPECT_EQ(l.Alpha(x, y), 255) << name << " at scale " << at->scale() << ", " << x << "," << y;
        }
}

// The launcher's marble sits in its mouth at the top and the next one in the dark socket
// 0.22 of the half size below the middle, as the launcher's slots are placed.
TEST_F(ArtFiles, TheLauncherPointsUpWithItsMouthAtTheTopAndADarkSocket) {
    for (const char* name : {"cannon", "cannon_2", "cannon_3"}) {
        SCOPED_TRACE(name);
        const PictureLevel& l = Full(name);
        const int w = l.width, h = l.height;
        EXPECT_GE(l.Alpha(w / 2, h / 20), 250) << "the mouth near the top";
        EXPECT_EQ(l.Alpha(w / 2, h - 1 - h / 40), 0) << "nothing below the body";
        EXPECT_EQ(l.Alpha(w / 20, h / 4), 0) << "clear beside the barrel";
        const int socketY = h / 2 + h * 11 / 100;
        EXPECT_LT(Channel(l, w / 2, socketY, 0) + Channel(l, w / 2, socketY, 1) + Channel(l, w / 2, socketY, 2), 120);
        EXPECT_EQ(l.Alpha(w / 2, socketY), 255);
    }
    EXPECT_GT(testsupport::MeanColourDifference(Full("cannon"), Full("cannon_2")), 4);
    EXPECT_GT(testsupport::MeanColourDifference(Full("cannon"), Full("cannon_3")), 4);
    EXPECT_GT(testsupport::MeanColourDifference(Full("cannon_2"), Full("cannon_3")), 4);
}

// The track pieces stretch along x, so every column is alike; the rails lie where
// TrackLayout says, brighter than the groove between them and the bed outside them.
TEST_F(ArtFiles, TrackPiecesTileAlongXWithRailsBesideTheGroove) {
    // At the reference scale and at a tall phone's, whose sizes round: a column left
    // part-covered shows as a seam where one piece meets the next.
    Pictures phone;
    phone.SetScale(2340.0f / 1280);
    for (Pictures* at : {&library, &phone})
        for (const char* name : {"track", "track_bed", "track_rail"}) {
            SCOPED_TRACE(std::string(name) + " at scale " + std::to_string(at->scale()));
            const Picture* p = at->Find(name);
            ASSERT_NE(p, nullptr);
            const PictureLevel& l = p->levels.front();
            for (int y = 0; y < l.height; ++y)
                for (int x = 1; x < l.width; ++x) ASSERT_EQ(l.Pixel(x, y), l.Pixel(0, y)) << "row " << y << " changes along x";
        }
    const PictureLevel& t = Full("track");
    auto rowAt = [&](float across) { return static_cast<int>((1 - across) / 2 * static_cast<float>(t.height)); };
    const float railMiddle = (chain::TrackLayout::groove + chain::TrackLayout::rail) / 2;
    for (float side : {1.0f, -1.0f}) {
        EXPECT_GT(Channel(t, 0, rowAt(side * railMiddle), 0), Channel(t, 0, t.height / 2, 0) + 60) << "rail brighter than the groove";
        EXPECT_GT(Channel(t, 0, rowAt(side * railMiddle), 0), Channel(t, 0, rowAt(side * 0.85f), 0) + 60) << "and than the bed";
        EXPECT_LT(Channel(t, 0, rowAt(side * (chain::TrackLayout::groove - 0.08f)), 0), 60) << "the groove ends at the rail";
    }
    EXPECT_LT(Channel(Full("track_bed"), 0, rowAt(railMiddle), 0), 60) << "the bed has no rails of its own";
    const PictureLevel& rail = Full("track_rail");
    const int filled = static_cast<int>(chain::TrackLayout::railFill * static_cast<float>(rail.height) / 2);
    EXPECT_GE(rail.Alpha(0, rail.height / 2 - filled + 1), 250) << "the metal fills its share of the height";
    EXPECT_EQ(rail.Alpha(0, 0), 0);
}

TEST_F(ArtFiles, TheCartFacesUpThePicture) {
    const PictureLevel& cart = Full("cart");
    const int c = cart.width / 2, edge = cart.height / 25;
    EXPECT_GE(cart.Alpha(c, edge), 250) << "the bumper at the front, near the top";
    EXPECT_EQ(cart.Alpha(c, cart.height - 1 - edge), 0) << "no bumper at the back";
}

// Every face round the hole leaves its mouth open, so the hole shows through, and the face
// goes from calm green to red as the chain nears (the index rises).
TEST_F(ArtFiles, HoleFacesKeepTheMouthOpenAndRedden) {
    for (int i = 0; i <= 20; ++i) {
        const PictureLevel& face = Full("hole_face_" + std::to_string(i));
        EXPECT_EQ(face.Alpha(face.width / 2, face.height / 2), 0) << i;
        EXPECT_GT(face.Alpha(face.width / 2, face.height * 83 / 100), 60) << i << ": the lower lip";
    }
    auto lip = [&](const char* name) {
        const PictureLevel& l = Full(name);
        const int x = l.width / 2, y = l.height * 83 / 100;
        return std::pair{int{Channel(l, x, y, 0)}, int{Channel(l, x, y, 1)}};
    };
    auto [calmRed, calmGreen] = lip("hole_face_0");
    auto [scaredRed, scaredGreen] = lip("hole_face_20");
    EXPECT_GT(calmGreen, calmRed);
    EXPECT_GT(scaredRed, scaredGreen + 80);
}

TEST_F(ArtFiles, TheStunnedLaunchersFrostLetsItShowThrough) {
    const PictureLevel& frost = Full("launcher_frost");
    EXPECT_LT(frost.Alpha(frost.width / 2, frost.height / 2), 160) << "see-through in the middle";
    EXPECT_GT(frost.Alpha(frost.width / 2, frost.height / 5), 60) << "a crust round the rim";
}

TEST_F(ArtFiles, BossesDifferInColourAndTheLifeBarIsWide) {
    auto belly = [&](const char* n) {
        const PictureLevel& l = Full(n);
        return l.Pixel(l.width / 2, l.height * 3 / 4);
    };
    EXPECT_NE(belly("boss_blue"), belly("boss_green"));
    EXPECT_NE(belly("boss_blue"), belly("boss_frost"));
    EXPECT_NE(belly("boss_green"), belly("boss_frost"));
    const PictureLevel& bar = Full("boss_bar");
    EXPECT_EQ(bar.width, 8 * bar.height);
    // The fill is tinted by the life left, so it is light and colourless.
    for (int y = 0; y < bar.height; ++y) {
        EXPECT_EQ(Channel(bar, 10, y, 0), Channel(bar, 10, y, 2)) << y;
        EXPECT_GE(Channel(bar, 10, y, 0), 150) << y;
    }
}

// The home switches: music and sound have their own icons, and off is plain at a glance,
// a grey disc struck through in red, not only a thinner outline.
TEST_F(ArtFiles, SwitchIconsDifferByKindAndOffIsStruckThrough) {
    auto redPixels = [](const PictureLevel& l) {
        int n = 0;
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x)
                n += Channel(l, x, y, 0) > 200 && Channel(l, x, y, 1) < 110 && Channel(l, x, y, 2) < 110;
        return n;
    };
    auto whitePixels = [](const PictureLevel& l) {
        std::vector<bool> out;
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) out.push_back(Channel(l, x, y, 0) > 240 && Channel(l, x, y, 2) > 240);
        return out;
    };
    for (const char* kind : {"music", "sound"}) {
        SCOPED_TRACE(kind);
        const PictureLevel& on = Full(std::string("switch_") + kind + "_on");
        const PictureLevel& off = Full(std::string("switch_") + kind + "_off");
        // A point on the disc away from the icon: blue when on, grey when off.
        const int x = on.width / 2, y = on.height * 9 / 10;
        EXPECT_GT(Channel(on, x, y, 2), Channel(on, x, y, 0) + 60) << "on is blue";
        EXPECT_LT(std::abs(Channel(off, x, y, 2) - Channel(off, x, y, 0)), 30) << "off is grey";
        EXPECT_EQ(redPixels(on), 0);
        EXPECT_GT(redPixels(off), on.width * 2) << "off carries a slash";
    }
    auto music = whitePixels(Full("switch_music_on"));
    auto sound = whitePixels(Full("switch_sound_on"));
    size_t differ = 0, white = 0;
    for (size_t i = 0; i < music.size(); ++i) {
        differ += music[i] != sound[i];
        white += music[i] || sound[i];
    }
    EXPECT_GT(differ, white / 2) << "a speaker is not a note";
}

// A hint panel shows a picture of what it teaches, never a plain shape standing in for one.
TEST_F(ArtFiles, EveryHintPanelShowsARealPicture) {
    GameObject* panels = engine->Instantiate("GuidePanels");
    ASSERT_NE(panels, nullptr);
    int seen = 0;
    for (const auto& guide : panels->children()) {
        const std::string name = guide->name();
        if (name.rfind("Guide_", 0) != 0) continue;
        Transform* picture = guide->transform().Find("Content/Picture");
        if (!picture) continue;
        auto* image = picture->gameObject().GetComponent<UIImage>();
        ASSERT_NE(image, nullptr) << name;
        SCOPED_TRACE(name + " shows " + image->sprite);
        ++seen;
        for (const char* plain : {"white", "circle", "ring", "rounded_rect", "star", "arrow", "glow", "spark"})
            EXPECT_NE(image->sprite, plain);
        EXPECT_NE(library.Find(image->sprite), nullptr);
    }
    EXPECT_GE(seen, 12);
}

// Every button of the home screen stands on a crisp picture: its edge goes from clear to
// solid within a few pixels, where the soft glow disc the Rate button stood on faded over
// a tenth of its size and looked blurred beside the switches.
TEST_F(ArtFiles, TheHomeButtonsHaveCrispEdges) {
    ASSERT_TRUE(engine->content().BuildScene(0));
    int buttons = 0;
    for (GameObject* o : engine->liveObjects()) {
        if (!o->GetComponent<UIButton>()) continue;
        auto* image = o->GetComponent<UIImage>();
        if (!image || !o->activeInHierarchy()) continue;
        SCOPED_TRACE(o->name() + " on " + image->sprite);
        const Picture* p = library.Find(image->sprite);
        ASSERT_NE(p, nullptr);
        const PictureLevel& l = p->levels.front();
        // Across the middle row from the left: pixels neither clear nor solid before the
        // first solid one.
        int soft = 0;
        for (int x = 0; x < l.width && l.Alpha(x, l.height / 2) < 235; ++x) soft += l.Alpha(x, l.height / 2) > 20;
        EXPECT_LE(soft, 3);
        ++buttons;
    }
    EXPECT_GE(buttons, 4);
}
