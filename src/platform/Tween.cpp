#include "platform/Tween.h"

namespace platform {

void TweenSystem::RegisterTypes(ComponentRegistry&) {}
void TweenSystem::Step(float) {}
}  // namespace platform
