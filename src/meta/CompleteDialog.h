#pragma once
// The level-end dialog: win or loss, the stars won against the level's targets, the score
// counting up and the best score; a loss says what ended it and names a booster the
// player owns, a win offers the next level. Its opener fills it before showing it; Back
// does not close it.
#include <string>
#include <vector>

#include "meta/Dialog.h"
#include "platform/Task.h"

namespace meta {

class CompleteDialog : public Dialog {
public:
    static constexpr float STARS_DELAY = 0.7f;  // seconds after it opens
    static constexpr float SCORE_DELAY = 0.4f;
    static constexpr float SCORE_STEP_TIME = 0.03f;
    static constexpr int SCORE_STEPS = 52;  // the count-up takes about this many steps

    // What the opener knows of the level's end.
    struct Result {
        int numStars = 0;
        int score = 0;
        bool isWin = false;
        std::vector<int> targets;  // the scores of one, two and three stars
        int bestScore = 0;         // the best winning score stored, this one included
        bool newBest = false;      // this win set it
        std::string reason;        // what ended a lost level; empty when unknown
        std::string suggestion;    // a booster to try, for a lost level, in two lines split by a line break; empty for none
        bool hasNext = false;      // a next level exists and is open
    };

    platform::Ref<platform::Animator> starsAnim;
    platform::Ref<platform::Animator> scoreAnim;
    platform::Ref<platform::UIText> scoreText;
    platform::Ref<platform::GameObject> complete;
    platform::Ref<platform::GameObject> fail;
    std::vector<platform::Ref<platform::UIText>> targetTexts;  // one under each star
    platform::Ref<platform::UIText> bestText;
    platform::Ref<platform::UIText> reasonText;
    platform::Ref<platform::UIText> suggestionText;
    platform::Ref<platform::UIText> suggestionDetailText;  // the suggestion's second line
    platform::Ref<platform::GameObject> nextButton;
    platform::Color reachedColor{1, 0.86f, 0.42f, 1};  // a target the score reached
    platform::Color missedColor{0.62f, 0.66f, 0.78f, 1};
    int numStars = 0;
    int score = 0;
    bool isWin = false;
    Result result;

    // What the level driver calls once the level has ended.
    static CompleteDialog* ShowResult(int numStars, int score, bool isWin);
    static CompleteDialog* ShowResult(const Result& result);

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void FillDetails();
    platform::Task ShowStars();
    platform::Task CountScore();
};

}  // namespace meta
