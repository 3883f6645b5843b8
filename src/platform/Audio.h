#pragma once
#include "platform/Registry.h"

namespace platform {

class Engine;

class AudioSystem {
public:
    explicit AudioSystem(Engine& engine) : engine_(engine) {}
    static void RegisterTypes(ComponentRegistry& registry);
    

private:
    Engine& engine_;
};

}  // namespace platform
