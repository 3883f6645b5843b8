/*
 * Start reads the sound setting into isOn before ShowState; a click hands isOn to Sound before
 * PlayButtonSound runs.
 */
#include "meta/ButtonSoundToggle.h"

#include "meta/Sound.h"

namespace meta {

void ButtonSoundToggle::Start() {
    TButton::Start();
    isOn = Sound::IsEnabled();
    ShowState();
}

void ButtonSoundToggle::OnClick() {
    TButton::OnClick();
    if (Sound::instance) Sound::instance->SetEnabled(isOn);
    PlayButtonSound();
}

}  // namespace meta
