#pragma once
// The boss components content may name, and the boss pictures.
namespace platform {
class ComponentRegistry;
}

namespace bosses {

void RegisterTypes(platform::ComponentRegistry& registry);
// Adds the boss pictures to the picture library (once per process).
void RegisterPictures();
// The pictures of projectiles, beams and the stunned launcher (once per process).
void RegisterAttackPictures();

}  // namespace bosses
