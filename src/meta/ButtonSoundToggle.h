#pragma once
// The sound-effects switch.
#include "meta/TButton.h"

namespace meta {

class ButtonSoundToggle : public TButton {
public:
    void Start() override;
    void OnClick() override;
};

}  // namespace meta
