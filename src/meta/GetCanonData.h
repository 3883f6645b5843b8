#pragma once
// The launcher look tier of the play scene: it climbs one step a frame while the current
// level is past the next threshold of the scene's levelCannon table.
#include "platform/GameObject.h"

namespace meta {

class GetCanonData : public platform::Component {
public:
    // Read by the launcher and the enemy cannon when they need it.
    static int i;
    int level = 1;

    void Awake() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace meta
