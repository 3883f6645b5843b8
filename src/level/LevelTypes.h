#pragma once
namespace platform {
class ComponentRegistry;
}

namespace level {
// Registers the components of this folder that content may name.
void RegisterTypes(platform::ComponentRegistry& registry);
// Adds the item, booster and ruby pictures to the picture library (once per process).
void RegisterPictures();
}  // namespace level
