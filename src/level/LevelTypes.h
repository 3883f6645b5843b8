#pragma once
namespace platform {
class ComponentRegistry;
}

namespace level {
// Registers the components of this folder that content may name.
void RegisterTypes(platform::ComponentRegistry& registry);
}  // namespace level
