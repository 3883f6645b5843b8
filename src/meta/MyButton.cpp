#include "meta/MyButton.h"

#include "meta/Sound.h"

namespace meta {

void MyButton::Awake() {
    if (!button)
        if (auto* b = GetComponent<platform::UIButton>()) button = b->Self<platform::UIButton>();
}

void MyButton::Start() {
    if (auto* b = button.get())
        b->onClick.push_back([self = Self<MyButton>()] {
            // The button may outlive this behaviour; a gone one does nothing.
            if (auto* me = self.get(); me && me->isActiveAndEnabled()) me->OnClick();
        });
}

void MyButton::OnClick() { PlayButtonSound(); }

void MyButton::PlayButtonSound() {
    if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
}

}  // namespace meta
