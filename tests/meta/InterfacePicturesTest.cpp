// The interface's pictures: the home switches and the boards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "meta/MetaTypes.h"
#include "platform/Pictures.h"
#include "support/PictureCompare.h"

using namespace platform;

namespace {

const PictureLevel& Full(Pictures& library, const std::string& name) {
    const Picture* p = library.Find(name);
    EXPECT_NE(p, nullptr) << name;
    return p->levels.front();
}

uint8_t Channel(const PictureLevel& l, int x, int y, int c) { return l.rgba[(static_cast<size_t>(y) * l.width + x) * 4 + c]; }

struct InterfacePictures : ::testing::Test {
    void SetUp() override { meta::RegisterPictures(); }
    Pictures library;
};

}  // namespace

// The home switches: music and sound have their own icons, and off is plain at a glance,
// a grey disc struck through in red, not only a thinner outline.
TEST_F(InterfacePictures, SwitchIconsDifferByKindAndOffIsStruckThrough) {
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
        const PictureLevel& on = Full(library, std::string("switch_") + kind + "_on");
        const PictureLevel& off = Full(library, std::string("switch_") + kind + "_off");
        // A point on the disc away from the icon: blue when on, grey when off.
        int x = on.width / 2, y = on.height * 9 / 10;
        EXPECT_GT(Channel(on, x, y, 2), Channel(on, x, y, 0) + 60) << "on is blue";
        EXPECT_LT(std::abs(Channel(off, x, y, 2) - Channel(off, x, y, 0)), 30) << "off is grey";
        EXPECT_EQ(redPixels(on), 0);
        EXPECT_GT(redPixels(off), on.width * 2) << "off carries a slash";
    }
    auto music = whitePixels(Full(library, "switch_music_on"));
    auto sound = whitePixels(Full(library, "switch_sound_on"));
    size_t differ = 0, white = 0;
    for (size_t i = 0; i < music.size(); ++i) {
        differ += music[i] != sound[i];
        white += music[i] || sound[i];
    }
    EXPECT_GT(differ, white / 2) << "a speaker is not a note";
}

// Each board is a picture of its own.
TEST_F(InterfacePictures, BoardsAreTheirOwnPictures) {
    const std::vector<std::string> names{"board", "board_2", "board_3"};
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            EXPECT_GT(testsupport::MeanColourDifference(Full(library, names[a]), Full(library, names[b])), 4)
                << names[a] << " and " << names[b];
}
