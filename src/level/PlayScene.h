#pragma once
// Sets up a play scene for one level: loads the level record, publishes it to the chain
// controllers, resets the game-state list and creates one chain controller per path.
// The level driver takes this over once it reads the current level itself.
#include "platform/GameObject.h"

namespace platform {
class ComponentRegistry;
}

namespace level {

class PlayScene : public platform::Component {
public:
    // The level the next play scene loads; the program sets it from --level.
    static inline int requestedLevel = 1;

    void Start() override;

    static void Register(platform::ComponentRegistry& registry);
};

// Registers the components of this folder that content may name.
void RegisterTypes(platform::ComponentRegistry& registry);

}  // namespace level
