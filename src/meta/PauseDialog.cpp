/*
 * Links the pause dialog's buttons and its music and sound switches to the map, a scene reload and
 * the saved settings, with Start filling the switches before it adds its listeners, so that the
 * first fill does not reach them.
 */
#include "meta/PauseDialog.h"

#include "meta/CUtils.h"
#include "meta/Music.h"
#include "meta/Sound.h"

namespace meta {

void PauseDialog::Start() {
    YesNoDialog::Start();
    onYesClick = [this] { OnMenuClick(); };
    onNoClick = [this] { SaveSettings(); };
    if (auto* t = music.get()) t->SetIsOn(Music::IsEnabled(), false);
    if (auto* t = sound.get()) t->SetIsOn(Sound::IsEnabled(), false);
    // A switch acts the moment it is flipped: music off is silence now, not on leaving.
    for (auto* t : {music.get(), sound.get()})
        if (t) t->onValueChanged.push_back([self = Self<PauseDialog>()](bool) {
            // The switch may outlive the dialog, so a gone dialog does nothing.
            if (auto* d = self.get()) {
                d->SaveSettings();
                d->PlayButtonSound();
            }
        });
    OnClick(replayButton, &PauseDialog::OnReplayClick);
}

void PauseDialog::OnMenuClick() {
    SaveSettings();
    CUtils::LoadScene(MAP_SCENE, true);
}

void PauseDialog::OnReplayClick() {
    CUtils::ReloadScene(true);
    PlayButtonSound();
    Close();
}

void PauseDialog::SaveSettings() {
    // A missing singleton or switch leaves that setting as it was.
    if (Music::instance)
        if (auto* t = music.get()) Music::instance->SetEnabled(t->isOn, true);
    if (Sound::instance)
        if (auto* t = sound.get()) Sound::instance->SetEnabled(t->isOn);
}

}  // namespace meta
