#pragma once
// Reading a wave's listBalls text. The text is trimmed, then split at every single
// whitespace character (two separators in a row give an empty token); each token is one
// ball, front of the chain first:
//   1. the whole token is looked up in Const::ballTypeStrings (exact match);
//   2. a token containing "n" becomes a uniformly random colour of the level's colours;
//   3. the digit right after the first "i" is the ball's ice layer count.
// A ball whose kind stays unset takes its colour from the chain's colour generator.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SphereDefs.h"

namespace platform {
class RandomSource;
}

namespace core {

struct BallToken {
    std::string text;
    std::optional<SphereDefs::Type> type;
    int iceLayer = 0;
    bool randomNormal = false;  // the kind was drawn because the token holds "n"
};

// The tokens of a listBalls text, before any random draw.
std::vector<std::string> SplitListBalls(std::string_view listBalls);

// All three steps; "n" colours are drawn from random among the first colours. Throws platform::ContentError when
// a token's first "i" is not followed by a decimal digit (the loader rejects such levels).
std::vector<BallToken> ParseListBalls(std::string_view listBalls, platform::RandomSource& random, int colours = kMaxColors);

// The problem with a listBalls text, or nothing when every token reads.
std::optional<std::string> ListBallsError(std::string_view listBalls);

}  // namespace core
