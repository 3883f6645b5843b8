#pragma once
// The music switch.
#include "meta/TButton.h"

namespace meta {

class ButtonMusicToggle : public TButton {
public:
    void Start() override;
    void OnClick() override;
};

}  // namespace meta
