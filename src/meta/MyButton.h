#pragma once
// The base of the game's button behaviours: sits beside an interface Button and plays
// the click sound; subclasses add what the click does.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UIButton.h"

namespace meta {

class MyButton : public platform::Component {
public:
    platform::Ref<platform::UIButton> button;  // the one on this object when unset

    virtual void OnClick();

    void Awake() override;
    void Start() override;

protected:
    static void PlayButtonSound();
};

}  // namespace meta
