/*
 * Start copies the music setting into isOn before ShowState; a click hands isOn back to Music
 * after the base handler.
 */
#include "meta/ButtonMusicToggle.h"

#include "meta/Music.h"

namespace meta {

void ButtonMusicToggle::Start() {
    TButton::Start();
    isOn = Music::IsEnabled();
    ShowState();
}

void ButtonMusicToggle::OnClick() {
    TButton::OnClick();
    if (Music::instance) Music::instance->SetEnabled(isOn, true);
    PlayButtonSound();
}

}  // namespace meta
