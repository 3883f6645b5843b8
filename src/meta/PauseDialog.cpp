#include "meta/PauseDialog.h"

#include "core/GameState.h"
#include "meta/CUtils.h"
#include "meta/DialogController.h"
#include "meta/Music.h"
#include "meta/Sound.h"
#include "meta/Timer.h"

namespace meta {

void PauseDialog::Start() {
    YesNoDialog::Start();
    onYesClick = [this] { OnMenuClick(); };
    onNoClick = [this] { OnContinueClick(); };
    if (auto* t = music.get()) t->SetIsOn(Music::IsEnabled(), false);
    if (auto* t = sound.get()) t->SetIsOn(Sound::IsEnabled(), false);
    // A switch acts the moment it is flipped: music off is silence now, not on leaving.
    for (auto* t : {music.get(), sound.get()})
        if (t) t->onValueChanged.push_back([self = Self<PauseDialog>()](bool) {
            if (auto* d = self.get()) {
                d->SaveSettings();
                d->PlayButtonSound();
            }
        });
    OnClick(replayButton, &PauseDialog::OnReplayClick);
    Timer::Schedule(*this, FREEZE_DELAY, [] { core::GameState::pauseGame = true; });
}

void PauseDialog::OnMenuClick() {
    core::GameState::pauseGame = false;
    SaveSettings();
    CUtils::LoadScene(MAP_SCENE, true);
}

void PauseDialog::OnContinueClick() {
    LetChainsGo();
    SaveSettings();
}

void PauseDialog::LetChainsGo() {
    // A second-chance offer paused over stays in charge of the chains.
    auto* dialogs = DialogController::instance;
    if (!dialogs || !dialogs->OtherHoldsGameStill(this)) core::GameState::pauseGame = false;
}

void PauseDialog::OnReplayClick() {
    core::GameState::pauseGame = false;
    CUtils::ReloadScene(true);
    PlayButtonSound();
    Close();
}

void PauseDialog::CloseDialog() {
    LetChainsGo();
    YesNoDialog::CloseDialog();
}

void PauseDialog::SaveSettings() {
    if (Music::instance)
        if (auto* t = music.get()) Music::instance->SetEnabled(t->isOn, true);
    if (Sound::instance)
        if (auto* t = sound.get()) Sound::instance->SetEnabled(t->isOn);
}

}  // namespace meta
