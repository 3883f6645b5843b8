#pragma once

namespace platform {
class ComponentRegistry;
}

namespace shooting {

// Registers the launcher, its touch area, the board boundary and the other shooting
// components for content.
void RegisterTypes(platform::ComponentRegistry& registry);
// Adds the launcher looks to the picture library (once per process).
void RegisterPictures();

}  // namespace shooting
