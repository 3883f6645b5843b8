/*
 * Checks how a ball list, a text of tokens split at whitespace, is parsed into a type, an ice
 * count and a random flag for each token, and how a token with no ice digit is reported. A table
 * of texts pins the results, two sources with one seed show that colours can be repeated, and the
 * last test compares the message of ListBallsError with the one ParseListBalls throws. The caller
 * passes in the random source, so a fixed seed makes each run the same.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ListBalls.h"
#include "platform/Random.h"
#include "platform/Registry.h"

using core::BallToken;
using core::ParseListBalls;
using T = core::SphereDefs::Type;

namespace {
// What one token should become. An empty type means the token settles no colour of its own.
struct Ball {
    std::optional<T> type;
    int ice = 0;
    bool random = false;
};
}  // namespace

TEST(ListBalls, TokensReadInThreeSteps) {
    struct Case {
        const char* text;
        std::vector<Ball> expected;  // a random colour is checked as "some normal colour"
    };
    // Values fill type, ice and random in that order. In "3i1" the ice count 1 is kept but the
    // type is empty: a token with ice does not take the colour its first character would name
    // alone.
    const Case cases[] = {
        {"1 2  h", {{T::Sphere1}, {T::Sphere2}, {std::nullopt}, {T::Hidden}}},
        {"3i1", {{std::nullopt, 1}}},
        {"ni2", {{std::nullopt, 2, true}}},
        {"i9", {{std::nullopt, 9}}},
        {"n", {{std::nullopt, 0, true}}},
        {"h", {{T::Hidden}}},
        {"1 2 3 4 5 h b g a", {{T::Sphere1}, {T::Sphere2}, {T::Sphere3}, {T::Sphere4}, {T::Sphere5}, {T::Hidden},
                               {T::Black}, {T::Ghost}, {T::BombTime}}},
        // Exact, case-sensitive lookup: these miss the table and take the chain's colour.
        {"H 11 x", {{std::nullopt}, {std::nullopt}, {std::nullopt}}},
        // Trimmed at both ends, then every single whitespace character separates.
        {"  4\t\t5 \n", {{T::Sphere4}, {std::nullopt}, {T::Sphere5}}},
        {"   ", {{std::nullopt}}},
    };
    platform::RandomSource random(3);
    for (const auto& c : cases) {
        std::vector<BallToken> got = ParseListBalls(c.text, random);
        // Stops here on a mismatch, because the loop below indexes `expected` by the size of
        // `got`.
        ASSERT_EQ(got.size(), c.expected.size()) << '"' << c.text << '"';
        for (size_t k = 0; k < got.size(); ++k) {
            const Ball& e = c.expected[k];
            EXPECT_EQ(got[k].iceLayer, e.ice) << c.text << " #" << k;
            EXPECT_EQ(got[k].randomNormal, e.random) << c.text << " #" << k;
            if (e.random) {
                ASSERT_TRUE(got[k].type.has_value()) << c.text;
                EXPECT_TRUE(core::SphereDefs::IsNormal(*got[k].type)) << c.text;
            } else {
                EXPECT_EQ(got[k].type, e.type) << c.text << " #" << k;
            }
        }
    }
}

TEST(ListBalls, RandomColoursComeFromTheSeededSourceAndCoverAllFive) {
    std::string text;
    // With even draws, 200 tokens miss a given colour with a chance of 0.8 to the power 200, so
    // the full set below is a fair demand.
    for (int k = 0; k < 200; ++k) text += k ? " n" : "n";
    platform::RandomSource a(11), b(11);
    auto first = ParseListBalls(text, a);
    auto second = ParseListBalls(text, b);
    std::set<T> seen;
    for (size_t k = 0; k < first.size(); ++k) {
        ASSERT_EQ(first[k].type, second[k].type) << "same seed, same colours";
        seen.insert(*first[k].type);
    }
    EXPECT_EQ(seen, (std::set<T>{T::Sphere1, T::Sphere2, T::Sphere3, T::Sphere4, T::Sphere5}));
}

TEST(ListBalls, AnIWithoutADigitIsAnError) {
    platform::RandomSource random(1);
    // The valid neighbours 1 and 2 show that the message names the bad token, not the first one or
    // the whole text.
    for (const char* token : {"ix", "3i", "i", "nix"}) {
        std::string text = std::string("1 ") + token + " 2";
        std::string expected = std::string("token \"") + token + "\" has no ice count digit after \"i\"";
        EXPECT_EQ(core::ListBallsError(text), expected) << text;
        try {
            ParseListBalls(text, random);
            ADD_FAILURE() << text << " was accepted";
        } catch (const platform::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
    // Only the first "i" counts.
    EXPECT_EQ(core::ListBallsError("i1x i2i"), std::nullopt);
}
