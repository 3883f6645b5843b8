// The chain's pictures painted in code: marbles, their symbols and ice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chain/ChainPictures.h"
#include "platform/Pictures.h"

using namespace platform;

namespace {

// Hands back the first level, the full-size one. The reference points into the picture the library
// holds, so it is used only while that library lives.
const PictureLevel& Full(Pictures& library, const std::string& name) {
    const Picture* p = library.Find(name);
    EXPECT_NE(p, nullptr) << name;
    return p->levels.front();
}

// Sums every fourth byte from index 3, the alpha of each RGBA pixel, and scales the mean to 0..1.
// In a 2 by 2 picture with two opaque pixels, 510 / 4 / 255 gives 0.5.
float MeanAlpha(const PictureLevel& l) {
    double sum = 0;
    for (size_t i = 3; i < l.rgba.size(); i += 4) sum += l.rgba[i];
    return static_cast<float>(sum / (static_cast<double>(l.width) * l.height) / 255);
}

// Rows lie one after another, four bytes a pixel: at width 256, pixel (1, 1) starts at byte (256 +
// 1) * 4 = 1028. c is 0 to 2 for colour and 3 for alpha.
uint8_t Channel(const PictureLevel& l, int x, int y, int c) { return l.rgba[(static_cast<size_t>(y) * l.width + x) * 4 + c]; }

// Only this folder's pictures, registered on their own: they must not need the whole game.
struct ChainPictures : ::testing::Test {
    // Runs before each test, after the library member is constructed, so the library has to find
    // names registered later than itself. Registering again for the next test must do no harm.
    void SetUp() override { chain::RegisterPictures(); }
    Pictures library;
};

}  // namespace

TEST_F(ChainPictures, NewPicturesHaveClearCornersAndTheCentreTheyShould) {
    enum class Centre { Opaque, Partial, Clear };
    struct Case {
        const char* name;
        Centre centre;
    };
    const Case cases[] = {
        {"symbol_0", Centre::Opaque},         {"symbol_1", Centre::Opaque},       {"symbol_2", Centre::Opaque},
        {"symbol_3", Centre::Opaque},         {"symbol_4", Centre::Opaque},       {"marble_hidden", Centre::Opaque},
        {"marble_black", Centre::Opaque},     {"marble_ghost", Centre::Partial},  {"marble_multicolor", Centre::Opaque},
        {"marble_bomb", Centre::Opaque},      {"marble_fire", Centre::Opaque},    {"marble_thunder", Centre::Opaque},
        {"marble_ultimate", Centre::Opaque},  {"marble_bombtime", Centre::Opaque}, {"ice_1", Centre::Clear},
        {"ice_2", Centre::Partial},           {"ice_3", Centre::Partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Pictures::Has(c.name));
        const Picture* p = library.Find(c.name);
        ASSERT_NE(p, nullptr);
        // Stops the case here when there is no smaller level, since the next check reads
        // levels[1].
        ASSERT_GT(p->levels.size(), 1u);
        EXPECT_EQ(p->levels[1].height, p->height() / 2);
        const PictureLevel& l = p->levels.front();
        int w = l.width, h = l.height;
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) EXPECT_EQ(l.Alpha(x, y), 0);
        uint8_t a = l.Alpha(w / 2, h / 2);
        switch (c.centre) {
            case Centre::Opaque: EXPECT_GE(a, 250); break;
            // Partial takes 41 to 249, so it never overlaps Opaque, which starts at 250. int{a}
            // makes a failure print a number instead of a character.
            case Centre::Partial: EXPECT_TRUE(a > 40 && a < 250) << int{a}; break;
            case Centre::Clear: EXPECT_EQ(a, 0); break;
        }
    }
}

TEST_F(ChainPictures, IceThickensWithEachLayer) {
    float one = MeanAlpha(Full(library, "ice_1")), two = MeanAlpha(Full(library, "ice_2")), three = MeanAlpha(Full(library, "ice_3"));
    // The two margins add up: three layers must cover over 0.3 more of the picture than one.
    EXPECT_GT(two, one + 0.15f);
    EXPECT_GT(three, two + 0.15f);
    // Three layers hide most of the marble; one leaves its middle clear.
    EXPECT_GT(three, 0.6f);
    EXPECT_LT(one, 0.3f);
}

TEST_F(ChainPictures, SymbolsAreWhiteAndEachHasItsOwnShape) {
    std::vector<const PictureLevel*> symbols;
    for (int i = 0; i < 5; ++i) symbols.push_back(&Full(library, "symbol_" + std::to_string(i)));
    for (const PictureLevel* s : symbols) {
        int c = s->width / 2;
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(Channel(*s, c, c, ch), 255);
    }
    for (size_t i = 0; i < symbols.size(); ++i)
        for (size_t j = i + 1; j < symbols.size(); ++j) {
            // Pixels solid in one glyph and clear in the other.
            int differ = 0;
            const PictureLevel &a = *symbols[i], &b = *symbols[j];
            // A pixel is solid when both its red and its alpha exceed 200, so a dark opaque pixel
            // counts as clear. Each mismatch adds 1. Both glyphs are walked by the size of a, so
            // they need equal dimensions.
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    differ += (Channel(a, x, y, 0) > 200 && a.Alpha(x, y) > 200) != (Channel(b, x, y, 0) > 200 && b.Alpha(x, y) > 200);
            // More than one pixel in a hundred must differ: for a 256 by 256 glyph, at least 656.
            EXPECT_GT(differ, a.width * a.height / 100) << i << " and " << j;
        }
}

TEST_F(ChainPictures, MarblesAreRoundAtEverySizeAndEachHasItsOwnColour) {
    // Holds the centre of the marble before, so each marble is compared with its predecessor in
    // number.
    uint32_t previousCentre = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Picture* marble = library.Find("marble_" + std::to_string(i));
        ASSERT_NE(marble, nullptr);
        EXPECT_EQ(marble->width(), 256);
        for (const PictureLevel& l : marble->levels) {
            if (l.width < 16) continue;
            int w = l.width, h = l.height;
            EXPECT_EQ(l.Alpha(w / 2, h / 2), 255);
            for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) EXPECT_EQ(l.Alpha(x, y), 0);
        }
        // (128, 128) is the centre only because the width is 256, as checked above.
        uint32_t centre = marble->levels[0].Pixel(128, 128);
        EXPECT_NE(centre, previousCentre) << "each marble has its own colour";
        previousCentre = centre;
    }
}
