#pragma once
// A button to another scene; it may also answer a key (usually Back) while no dialog
// is open.
#include <string>

#include "meta/MyButton.h"

namespace meta {

class ButtonGotoScene : public MyButton {
public:
    int sceneIndex = 0;
    bool useScreenFader = true;
    bool useKeyCode = false;
    std::string keyCode = "escape";  // a key name, as in input scripts

    void OnClick() override;
    void Update() override;
};

}  // namespace meta
