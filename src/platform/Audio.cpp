#include "platform/Audio.h"

namespace platform {

void AudioSystem::RegisterTypes(ComponentRegistry&) {}
}  // namespace platform
