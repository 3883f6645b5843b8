#pragma once
// Small helpers the SphereController sources share.
#include <algorithm>

#include "core/MonoUtils.h"
#include "platform/Engine.h"

namespace chain::controller_detail {

inline float Now() { return platform::Time::time(); }

// The colours the level plays with: its own count, at most the scene's colour templates.
inline int ColourCount(int levelColours) {
    auto* mono = core::MonoUtils::instance;
    return mono ? std::min(static_cast<int>(mono->spheres.size()), levelColours) : 0;
}

}  // namespace chain::controller_detail
