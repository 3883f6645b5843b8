#include "level/UltiMate.h"

#include <nlohmann/json.hpp>

namespace level {

void UltiMate::Awake() { instance = this; }

void UltiMate::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UltiMate::DumpState(nlohmann::json& out) const {
    out["value"] = value;
    out["max"] = max;
}

}  // namespace level
