#pragma once
// The level-end dialog's "Next": starts the level after the current one, once it is open.
#include "meta/MyButton.h"

namespace meta {

class ButtonNextLevel : public MyButton {
public:
    bool useScreenFader = true;

    void OnClick() override;
};

}  // namespace meta
