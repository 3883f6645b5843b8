#include "platform/Physics.h"

namespace platform {

void PhysicsSystem::RegisterTypes(ComponentRegistry&) {}
void PhysicsSystem::Step() {}
}  // namespace platform
