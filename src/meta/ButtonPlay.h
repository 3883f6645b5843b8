#pragma once
// The big play button: goes to another scene, faded or at once.
#include "meta/MyButton.h"

namespace meta {

class ButtonPlay : public MyButton {
public:
    int gotoIndex = 1;
    bool useScreenFader = true;

    void OnClick() override;
};

}  // namespace meta
