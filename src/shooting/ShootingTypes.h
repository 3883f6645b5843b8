#pragma once

namespace platform {
class ComponentRegistry;
}

namespace shooting {

// Registers the launcher, its touch area, the board boundary and the other shooting
// components for content.
void RegisterTypes(platform::ComponentRegistry& registry);

}  // namespace shooting
