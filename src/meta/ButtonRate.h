#pragma once
// Opens the game's store page.
#include "meta/MyButton.h"

namespace meta {

class ButtonRate : public MyButton {
public:
    void OnClick() override;
};

}  // namespace meta
