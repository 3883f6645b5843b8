#pragma once
// The level-end dialog: win or loss, the stars won and the score counting up. Its opener
// fills numStars, score and isWin before showing it; Back does not close it.
#include "meta/Dialog.h"
#include "platform/Task.h"

namespace meta {

class CompleteDialog : public Dialog {
public:
    static constexpr float STARS_DELAY = 0.7f;  // seconds after it opens
    static constexpr float SCORE_DELAY = 0.4f;
    static constexpr float SCORE_STEP_TIME = 0.03f;
    static constexpr int SCORE_STEPS = 52;  // the count-up takes about this many steps

    platform::Ref<platform::Animator> starsAnim;
    platform::Ref<platform::Animator> scoreAnim;
    platform::Ref<platform::UIText> scoreText;
    platform::Ref<platform::GameObject> complete;
    platform::Ref<platform::GameObject> fail;
    int numStars = 0;
    int score = 0;
    bool isWin = false;

    // What the level driver calls once the level has ended.
    static CompleteDialog* ShowResult(int numStars, int score, bool isWin);

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Task ShowStars();
    platform::Task CountScore();
};

}  // namespace meta
