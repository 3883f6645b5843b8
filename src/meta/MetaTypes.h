#pragma once
namespace platform {
class ComponentRegistry;
}

namespace meta {
// Registers the components of this folder for content.
void RegisterTypes(platform::ComponentRegistry& registry);
// Adds the interface pictures (boards, home switches) to the picture library (once per process).
void RegisterPictures();
}  // namespace meta
