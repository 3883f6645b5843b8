#pragma once
// Small helpers the SphereController sources share.
#include "core/MonoUtils.h"
#include "platform/Engine.h"

namespace chain::controller_detail {

inline float Now() { return platform::Time::time(); }

inline int ColourCount() {
    auto* mono = core::MonoUtils::instance;
    return mono ? static_cast<int>(mono->spheres.size()) : 0;
}

}  // namespace chain::controller_detail
