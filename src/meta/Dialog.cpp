#include "meta/Dialog.h"

#include <nlohmann/json.hpp>

#include "meta/DialogController.h"
#include "meta/Sound.h"
#include "meta/Timer.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/Visual.h"

namespace meta {

namespace {
constexpr const char* kIdleState = "Idle";
}

const char* DialogTypeName(DialogType type) {
    for (const auto& [name, value] : platform::EnumNames<DialogType>::values)
        if (value == type) return name;
    return "?";
}

void Dialog::Awake() {
    if (!anim) anim = GetComponent<platform::Animator>() ? GetComponent<platform::Animator>()->Self<platform::Animator>()
                                                         : platform::Ref<platform::Animator>();
    // The animator starts on its next frame, but a dialog is shown the frame it is made.
    if (auto* a = anim.get(); a && a->currentState().empty()) a->Play(kIdleState);
}

void Dialog::Start() {
    OnClick(closeButton, &Dialog::CloseDialog);
    completeClosedId_ = onDialogCompleteClosed.Subscribe([this] { OnDialogCompleteClosed(); });
}

void Dialog::OnDestroy() {
    // Gone without its close (its scene left, or destroyed by hand): it holds no more.
    if (auto* dialogs = DialogController::instance) dialogs->UpdateHold(this);
}

void Dialog::OnDialogCompleteClosed() { onDialogCompleteClosed.Unsubscribe(completeClosedId_); }

bool Dialog::IsIdle() const {
    const auto* a = anim.get();
    return a && a->IsInState(kIdleState);
}

void Dialog::Show() {
    // Without an animator, or in the middle of another state, the call does nothing and isShowing
    // stays false.
    if (!IsIdle()) return;
    isShowing = true;
    anim->SetTrigger("show");
    HideUntilAnimated();
    if (!onDialogOpened.empty()) onDialogOpened(this);
}

void Dialog::HideUntilAnimated() {
    // The pop-in starts on the animator's next update; until then nothing of the
    // dialog is drawn, so it never flashes at full size first.
    std::vector<platform::Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (auto* r : renderers) r->look.tint.a = 0;
}

void Dialog::Close() {
    if (!isShowing) return;
    // Cleared before the fade begins, so a second Close during it returns early and FinalClose is
    // not scheduled twice.
    isShowing = false;
    auto clip = hidingAnimation.empty() ? nullptr : engine().tweens().animations().FindClip(hidingAnimation);
    // The fade needs both the idle state and a known clip; a dialog closed during its pop-in goes
    // without one.
    if (IsIdle() && clip) {
        anim->SetTrigger("hide");
        Timer::Schedule(*this, clip->duration, [this] { FinalClose(); });
    } else {
        FinalClose();
    }
}

void Dialog::FinalClose() {
    // Listeners hear of the close before the object is destroyed, so they can still use the
    // pointer they are given.
    if (!onDialogClosed.empty()) onDialogClosed(this);
    engine().Destroy(&gameObject());
    if (!onDialogCompleteClosed.empty()) onDialogCompleteClosed();
}

void Dialog::Hide() {
    // No close event is raised here, so the controller keeps the dialog on its stack.
    gameObject().SetActive(false);
    isShowing = false;
}

void Dialog::CloseDialog() {
    PlayButtonSound();
    if (!onButtonCloseClicked.empty()) onButtonCloseClicked(this);
    Close();
}

void Dialog::OnBack() {
    if (dialogType != DialogType::Complete) CloseDialog();
}

void Dialog::PlayButtonSound() const {
    if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
}

void Dialog::DumpState(nlohmann::json& out) const {
    out["dialogType"] = DialogTypeName(dialogType);
    out["isShowing"] = isShowing;
    if (const auto* a = anim.get()) out["animState"] = a->currentState();
}

}  // namespace meta
