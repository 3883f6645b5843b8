/*
 * Runs modal dialogs as a stack. GetDialog builds one from its template, the caller fills it, and
 * ShowDialog settles what becomes of the dialog in front before making the new one current. A
 * finished close comes back through the dialog's onDialogClosed event to OnDialogClosed, which
 * drops the entry and brings back the one below. As entries come and go, UpdateHold works out the
 * shared core::GameState::pauseGame afresh.
 */
#include "meta/DialogController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/GameState.h"
#include "meta/OkDialog.h"
#include "meta/YesNoDialog.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace meta {

void DialogController::Awake() {
    SetInstance();
    // The engine holds these callbacks, so they capture a Ref and check it on each call instead of
    // relying on this still existing.
    platform::Ref<DialogController> self = Self<DialogController>();
    engine().OnSceneLoaded([self](int) {
        if (auto* c = self.get()) c->OnSceneLoaded();
    });
    engine().AddBeforeUpdate([self] {
        if (auto* c = self.get(); c && c->isActiveAndEnabled()) c->HandleBack();
    });
}

void DialogController::HandleBack() {
    // A dialog in front is modal: it takes the press even while it fades out, so the
    // scene under it never acts on the same press (the level would pause again at once).
    Dialog* d = current.get();
    // TakeKeyDown comes last so that the press is taken only when a dialog is in front; otherwise
    // it is left for the scene.
    if (!d || d->gameObject().destroyed() || !platform::Input::TakeKeyDown(platform::Key::Escape)) return;
    if (d->IsShowing()) d->OnBack();
}

void DialogController::OnDestroy() {
    ClearInstance();
}

void DialogController::OnSceneLoaded() {
    // Dialogs belong to the scene they were opened in.
    for (auto& d : dialogs)
        if (auto* dialog = d.get()) engine().Destroy(&dialog->gameObject());
    // These dialogs are destroyed without Close, so OnDialogClosed does not run for them and the
    // stack and current must be reset here.
    dialogs.clear();
    current = nullptr;
    UpdateHold();
}

Dialog* DialogController::GetDialog(DialogType type) {
    auto index = static_cast<size_t>(type);
    // Also catches numbers past the template list, which can arrive through ShowDialog(int).
    if (index >= baseDialogs.size() || baseDialogs[index].empty()) {
        engine().log().Write(platform::LogLevel::Warning,
                             std::string("this scene has no dialog of type ") + DialogTypeName(type));
        return nullptr;
    }
    platform::GameObject* obj = engine().Instantiate(baseDialogs[index], {}, &gameObject());
    Dialog* dialog = obj ? obj->GetComponent<Dialog>() : nullptr;
    if (!dialog) {
        if (obj) {
            engine().log().Write(platform::LogLevel::Error,
                                 "dialog template \"" + baseDialogs[index].name + "\" has no Dialog component");
            engine().Destroy(obj);
        }
        return nullptr;
    }
    dialog->dialogType = type;
    return dialog;
}

bool DialogController::InStack(const Dialog* dialog) const {
    return std::any_of(dialogs.begin(), dialogs.end(), [&](const auto& d) { return d.get() == dialog; });
}

// Worked out from the whole stack rather than counted up and down, so a dialog that vanishes
// without closing cannot leave the level held. Hidden entries count too. A dialog being destroyed
// may still be in the stack, which is why it is passed as leaving.
void DialogController::UpdateHold(const Dialog* leaving) const {
    core::GameState::pauseGame = std::any_of(dialogs.begin(), dialogs.end(), [&](const auto& d) {
        const Dialog* dialog = d.get();
        return dialog && dialog != leaving && !dialog->destroyed() && !dialog->gameObject().destroyed() &&
               dialog->HoldsLevel();
    });
}

void DialogController::ShowDialog(Dialog* dialog, DialogShow option) {
    if (!dialog || dialog->destroyed() || dialog->gameObject().destroyed()) return;
    // SHOW_PREVIOUS is exempt because it brings back a dialog already in the stack. For the others
    // a second pass would add a duplicate entry and a second close subscription.
    if (option != DialogShow::SHOW_PREVIOUS && (current == dialog || InStack(dialog))) {
        engine().log().Write(platform::LogLevel::Warning, "a dialog is shown only once");
        return;
    }
    if (Dialog* shown = current.get(); shown && shown != dialog) {
        // A decision still to make is never swept away: whatever opens over it comes back
        // to it. Only the level's end replaces it.
        if (option == DialogShow::REPLACE_CURRENT && shown->AwaitsAnswer() && dialog->dialogType != DialogType::Complete)
            option = DialogShow::STACK;
        switch (option) {
            // Hide leaves the entry in the stack, which is how it can return when the new dialog
            // closes.
            case DialogShow::STACK: shown->Hide(); break;
            case DialogShow::REPLACE_CURRENT:
                // No longer in front, so its close (now or after its fade) never brings
                // back what lies below it.
                current = nullptr;
                // With a hide clip the old dialog stays in the stack, below the new one, until its
                // fade ends, and can hold the level until then.
                shown->Close();
                break;
            // The caller has already created the new dialog, so it is destroyed here rather than
            // left behind unshown.
            case DialogShow::DONT_SHOW_IF_OTHERS_SHOWING: engine().Destroy(&dialog->gameObject()); return;
            case DialogShow::SHOW_PREVIOUS:
            case DialogShow::OVER_CURRENT: break;
        }
    }
    current = dialog->Self<Dialog>();
    if (option != DialogShow::SHOW_PREVIOUS) {
        platform::Ref<DialogController> self = Self<DialogController>();
        dialog->onDialogClosed.Subscribe([self](Dialog* d) {
            if (auto* c = self.get()) c->OnDialogClosed(d);
        });
        dialogs.push_back(dialog->Self<Dialog>());
    }
    // Held from this frame on, not once the pop-in has played.
    UpdateHold();
    // A stacked dialog comes back from where it was put away, ready to pop in again.
    if (!dialog->gameObject().activeSelf()) {
        dialog->gameObject().SetActive(true);
        // Show does nothing unless the animator is in Idle, and the dialog may have been put away
        // in another state.
        if (auto* a = dialog->anim.get()) a->Play("Idle");
    }
    // A dialog covered with OVER_CURRENT was never hidden, so it is still showing when it becomes
    // current again and does not pop in twice.
    if (!dialog->IsShowing()) dialog->Show();
    if (!onDialogsOpened.empty()) onDialogsOpened();
}

void DialogController::OnDialogClosed(Dialog* dialog) {
    // Removed before UpdateHold, so the closing dialog no longer counts towards the hold.
    std::erase_if(dialogs, [&](const auto& d) { return d.get() == dialog; });
    UpdateHold();
    // A replaced dialog ending its fade arrives here while another is in front, which must stay as
    // it is.
    if (current != dialog) return;
    current = nullptr;
    // Entries destroyed meanwhile (a replaced dialog that finished closing) are skipped.
    while (!dialogs.empty() && (!dialogs.back() || dialogs.back()->gameObject().destroyed())) dialogs.pop_back();
    if (dialogs.empty()) {
        if (!onDialogsClosed.empty()) onDialogsClosed();
        return;
    }
    // With A stacked under B, closing B leaves only A in the list; A becomes current, is made
    // active again and pops in.
    ShowDialog(dialogs.back().get(), DialogShow::SHOW_PREVIOUS);
}

void DialogController::ShowYesNoDialog(const std::string& titleText, const std::string& content,
                                       std::function<void()> onYesListener, std::function<void()> onNoListener,
                                       DialogShow option) {
    auto* dialog = GetDialog<YesNoDialog>(DialogType::YesNo);
    if (!dialog) return;
    if (auto* t = dialog->title.get()) t->text = titleText;
    if (auto* m = dialog->message.get()) m->text = content;
    dialog->onYesClick = std::move(onYesListener);
    dialog->onNoClick = std::move(onNoListener);
    ShowDialog(dialog, option);
}

void DialogController::ShowOkDialog(const std::string& titleText, const std::string& content,
                                    std::function<void()> onOkListener, DialogShow option) {
    auto* dialog = GetDialog<OkDialog>(DialogType::Ok);
    if (!dialog) return;
    if (auto* t = dialog->title.get()) t->text = titleText;
    if (auto* m = dialog->message.get()) m->text = content;
    dialog->onOkClick = std::move(onOkListener);
    ShowDialog(dialog, option);
}

void DialogController::CloseCurrentDialog() {
    // Current is not cleared here: during a hide animation the dialog still counts as up, until
    // OnDialogClosed runs.
    if (auto* d = current.get()) d->Close();
}

void DialogController::CloseDialog(DialogType type) {
    // Looks only at the dialog in front; one of this type lying lower in the stack stays.
    if (auto* d = current.get(); d && d->dialogType == type) d->Close();
}

bool DialogController::IsDialogShowing(DialogType type) const {
    const auto* d = current.get();
    return d && d->dialogType == type;
}

void DialogController::DumpState(nlohmann::json& out) const {
    out["current"] = current ? nlohmann::json(DialogTypeName(current->dialogType)) : nlohmann::json(nullptr);
    auto stack = nlohmann::json::array();
    for (const auto& d : dialogs)
        if (const auto* dialog = d.get()) stack.push_back(DialogTypeName(dialog->dialogType));
    out["dialogs"] = std::move(stack);
}

}  // namespace meta
