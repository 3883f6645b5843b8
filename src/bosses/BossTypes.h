#pragma once
// The boss components content may name, and the bosses' effect pictures.
namespace platform {
class ComponentRegistry;
}

namespace bosses {

void RegisterTypes(platform::ComponentRegistry& registry);
// Adds the bosses' effect pictures (hits, beams, splashes, smoke) to the picture library
// (once per process).
void RegisterEffectPictures();

}  // namespace bosses
