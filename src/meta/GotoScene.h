#pragma once
// Goes to a scene when asked, or on a key (usually Back) while no dialog is open; the
// fade between scenes holds the keys, so a press under it changes nothing.
#include <string>

#include "platform/GameObject.h"

namespace meta {

class GotoScene : public platform::Component {
public:
    int sceneIndex = 0;
    bool useScreenFader = true;
    bool useKeyCode = false;
    std::string keyCode = "escape";  // a key name, as in input scripts

    void LoadScene();
    void Update() override;

    // The key test both this and ButtonGotoScene use.
    static bool KeyWanted(bool useKeyCode, const std::string& keyCode);
};

}  // namespace meta
