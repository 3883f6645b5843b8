#pragma once
// Pauses the level: a fresh pause dialog in front of whatever is open.
#include "meta/MyButton.h"

namespace meta {

class ButtonPause : public MyButton {
public:
    void OnClick() override;
};

}  // namespace meta
