#pragma once
// The services' component types and pictures, for content files.
namespace platform {
class ComponentRegistry;
}

namespace services {

void RegisterTypes(platform::ComponentRegistry& registry);

}  // namespace services
