/*
 * Fills the level-end dialog and plays out its opening. ShowResult makes the dialog through
 * DialogController, copies the result into it and then shows it; Start reads those fields to pick
 * the win or loss side, fill the labels and begin two coroutines. The star animation and the score
 * count-up run side by side, each after its own delay.
 */
#include "meta/CompleteDialog.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "meta/DialogController.h"

namespace meta {

CompleteDialog* CompleteDialog::ShowResult(int numStars, int score, bool isWin) {
    Result r;
    r.numStars = numStars;
    r.score = score;
    r.isWin = isWin;
    return ShowResult(r);
}

// Gives nullptr when there is no controller or the scene has no usable template, so callers must
// check before using the dialog.
CompleteDialog* CompleteDialog::ShowResult(const Result& r) {
    if (!DialogController::instance) return nullptr;
    auto* dialog = DialogController::instance->GetDialog<CompleteDialog>(DialogType::Complete);
    if (!dialog) return nullptr;
    dialog->numStars = r.numStars;
    dialog->score = r.score;
    dialog->isWin = r.isWin;
    dialog->result = r;
    // The Complete type is the one that replaces even a dialog still awaiting an answer;
    // ShowDialog stacks over such a dialog for other types.
    DialogController::instance->ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
    return dialog;
}

void CompleteDialog::Start() {
    Dialog::Start();
    if (isWin) StartCoroutine(ShowStars());
    StartCoroutine(CountScore());
    if (auto* o = complete.get()) o->SetActive(isWin);
    if (auto* o = fail.get()) o->SetActive(!isWin);
    FillDetails();
}

namespace {
// Shows `text` in `t`, hiding its object when there is nothing to say.
void Say(const platform::Ref<platform::UIText>& t, const std::string& text) {
    auto* label = t.get();
    if (!label) return;
    label->text = text;
    label->gameObject().SetActive(!text.empty());
}
}  // namespace

void CompleteDialog::FillDetails() {
    // Each star's target under it, bright once a won level's score reached it.
    for (size_t i = 0; i < targetTexts.size(); ++i) {
        auto* t = targetTexts[i].get();
        if (!t) continue;
        const bool known = i < result.targets.size();
        t->gameObject().SetActive(known);
        if (!known) continue;
        t->text = std::to_string(result.targets[i]);
        // With targets 100, 200 and 300, a win at 250 brightens the first two; a loss at 250
        // brightens none.
        t->color = score >= result.targets[i] && isWin ? reachedColor : missedColor;
    }
    std::string best;
    if (isWin && result.newBest) best = "New best score!";
    else if (result.bestScore > 0) best = "Best " + std::to_string(result.bestScore);
    Say(bestText, best);
    Say(reasonText, isWin ? "" : result.reason);
    const std::string advice = isWin ? "" : result.suggestion;
    // Without a line break cut is npos: substr(0, cut) then keeps the whole text, and the detail
    // label gets an empty string and is hidden.
    const size_t cut = advice.find('\n');
    Say(suggestionText, advice.substr(0, cut));
    Say(suggestionDetailText, cut == std::string::npos ? "" : advice.substr(cut + 1));
    if (auto* o = nextButton.get()) o->SetActive(isWin && result.hasNext);
}

platform::Task CompleteDialog::ShowStars() {
    co_await platform::Wait(STARS_DELAY);
    auto* anim = starsAnim.get();
    if (!anim || numStars == 0) co_return;
    anim->SetTrigger(numStars == 1 ? "one" : numStars == 2 ? "two" : "three");
}

platform::Task CompleteDialog::CountScore() {
    co_await platform::Wait(SCORE_DELAY);
    // The lower bound of 1 keeps the loop moving for small scores: 30 / 52 is 0, which would never
    // reach the score. For 1000 the step is 19, so 52 steps show 988 and a 53rd, capped by min,
    // lands exactly on 1000.
    int step = std::max(1, score / SCORE_STEPS);
    int shown = 0;
    for (;;) {
        if (shown >= score) {
            if (auto* a = scoreAnim.get()) a->SetTrigger("animate");
            co_return;
        }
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
    out["targets"] = result.targets;
    out["bestScore"] = result.bestScore;
    out["newBest"] = result.newBest;
    out["reason"] = result.reason;
    out["suggestion"] = result.suggestion;
    out["hasNext"] = result.hasNext;
}

}  // namespace meta
