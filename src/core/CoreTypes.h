#pragma once
namespace platform {
class ComponentRegistry;
}

namespace core {
// Registers the components of this folder that content may name.
void RegisterTypes(platform::ComponentRegistry& registry);
}  // namespace core
