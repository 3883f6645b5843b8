#pragma once
#include "platform/Registry.h"

namespace platform {

class Engine;

class PhysicsSystem {
public:
    explicit PhysicsSystem(Engine& engine) : engine_(engine) {}
    static void RegisterTypes(ComponentRegistry& registry);
    void Step();

private:
    Engine& engine_;
};

}  // namespace platform
