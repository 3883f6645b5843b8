/*
 * Turns a wave's ball list text into BallTokens. SplitListBalls cuts the text, and ParseListBalls
 * gives each token its type, random colour and ice count. ListBallsError applies the same ice
 * check as the parser but returns the message where the parser throws, so a list can be checked
 * without a random source.
 */
#include "core/ListBalls.h"

#include <algorithm>

#include "core/Const.h"
#include "platform/Random.h"
#include "platform/Registry.h"

namespace core {

namespace {
// The characters a whitespace split breaks at.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::optional<std::string> TokenError(std::string_view token) {
    auto i = token.find('i');
    if (i == std::string_view::npos) return std::nullopt;
    if (i + 1 < token.size() && token[i + 1] >= '0' && token[i + 1] <= '9') return std::nullopt;
    return "token " + platform::detail::Quote(token) + " has no ice count digit after \"i\"";
}
}  // namespace

std::vector<std::string> SplitListBalls(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsSeparator(text[b])) ++b;
    while (e > b && IsSeparator(text[e - 1])) --e;
    text = text.substr(b, e - b);
    std::vector<std::string> tokens;
    size_t start = 0;
    // Runs one step past the end to close the last token. Separators are not merged: "1  2" gives
    // "1", "" and "2", and an empty text gives one empty token.
    for (size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || IsSeparator(text[k])) {
            tokens.emplace_back(text.substr(start, k - start));
            start = k + 1;
        }
    }
    return tokens;
}

std::vector<BallToken> ParseListBalls(std::string_view listBalls, platform::RandomSource& random, int colours) {
    std::vector<BallToken> balls;
    for (std::string& token : SplitListBalls(listBalls)) {
        BallToken ball;
        for (size_t k = 0; k < Const::ballTypeStrings.size(); ++k)
            if (token == Const::ballTypeStrings[k]) {
                ball.type = Const::ballTypes[k];
                break;
            }
        if (token.find('n') != std::string::npos) {
            // The number drawn is used directly as the type's value; the clamp keeps the upper
            // argument from 1 to kMaxColors.
            ball.type = static_cast<SphereDefs::Type>(random.Range(0, std::clamp(colours, 1, kMaxColors)));
            ball.randomNormal = true;
        }
        if (auto i = token.find('i'); i != std::string::npos) {
            if (auto err = TokenError(token)) throw platform::ContentError(*err);
            // Reads a single digit, which TokenError has just confirmed: "ni3" is a random colour
            // with iceLayer 3.
            ball.iceLayer = token[i + 1] - '0';
        }
        ball.text = std::move(token);
        balls.push_back(std::move(ball));
    }
    return balls;
}

std::optional<std::string> ListBallsError(std::string_view listBalls) {
    for (const std::string& token : SplitListBalls(listBalls))
        if (auto err = TokenError(token)) return err;
    return std::nullopt;
}

}  // namespace core
