/*
 * Fills in a level's result, shows it in place of the current dialog and animates it. ShowResult
 * stores the result before showing the dialog, because Start picks the win or fail panel from it
 * and the two coroutines read it later. The stars and the score then run side by side, each after
 * its own delay.
 */
#include "meta/CompleteDialog.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "meta/DialogController.h"

namespace meta {

CompleteDialog* CompleteDialog::ShowResult(int numStars, int score, bool isWin) {
    if (!DialogController::instance) return nullptr;
    auto* dialog = DialogController::instance->GetDialog<CompleteDialog>(DialogType::Complete);
    if (!dialog) return nullptr;
    dialog->numStars = numStars;
    dialog->score = score;
    dialog->isWin = isWin;
    DialogController::instance->ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
    return dialog;
}

void CompleteDialog::Start() {
    Dialog::Start();
    if (isWin) StartCoroutine(ShowStars());
    StartCoroutine(CountScore());
    if (auto* o = complete.get()) o->SetActive(isWin);
    if (auto* o = fail.get()) o->SetActive(!isWin);
}

platform::Task CompleteDialog::ShowStars() {
    co_await platform::Wait(STARS_DELAY);
    auto* anim = starsAnim.get();
    if (!anim || numStars == 0) co_return;
    anim->SetTrigger(numStars == 1 ? "one" : numStars == 2 ? "two" : "three");
}

platform::Task CompleteDialog::CountScore() {
    co_await platform::Wait(SCORE_DELAY);
    // A score of 1000 gives steps of 19 and lands on 1000 at the 53rd. Below 52 the division gives
    // 0, so the floor of 1 keeps the loop advancing.
    int step = std::max(1, score / SCORE_STEPS);
    int shown = 0;
    for (;;) {
        if (shown >= score) {
            if (auto* a = scoreAnim.get()) a->SetTrigger("animate");
            co_return;
        }
        // The cap makes the last step land exactly on the score.
        shown = std::min(shown + step, score);
        if (auto* t = scoreText.get()) t->text = std::to_string(shown);
        co_await platform::Wait(SCORE_STEP_TIME);
    }
}

void CompleteDialog::DumpState(nlohmann::json& out) const {
    Dialog::DumpState(out);
    out["numStars"] = numStars;
    out["score"] = score;
    out["isWin"] = isWin;
}

}  // namespace meta
