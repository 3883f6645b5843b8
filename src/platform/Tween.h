#pragma once
#include "platform/Registry.h"

namespace platform {

class Engine;

class TweenSystem {
public:
    explicit TweenSystem(Engine& engine) : engine_(engine) {}
    static void RegisterTypes(ComponentRegistry& registry);
    void Step(float dt);

private:
    Engine& engine_;
};

}  // namespace platform
