#pragma once
// An object only designers see: it stays when the game runs with a content overlay
// (`--content-dir`) or was built for designers (MARBLECHAIN_DESIGNER), and is put away
// otherwise (the map's "Edit" entry to the level editor).
#include "platform/GameObject.h"

namespace meta {

class DesignerOnly : public platform::Component {
public:
    static bool Shown();
    void Awake() override;
};

}  // namespace meta
