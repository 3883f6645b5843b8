#pragma once
namespace platform {
class ComponentRegistry;
}

namespace chain {
// Registers the components of this folder that content may name, and its pictures
// (chain/ChainPictures.h).
void RegisterTypes(platform::ComponentRegistry& registry);
}  // namespace chain
