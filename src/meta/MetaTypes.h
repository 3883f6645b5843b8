#pragma once
namespace platform {
class ComponentRegistry;
}

namespace meta {
// Registers the components of this folder for content.
void RegisterTypes(platform::ComponentRegistry& registry);
}  // namespace meta
