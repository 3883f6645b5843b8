#include "meta/GetCanonData.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/MonoUtils.h"
#include "meta/CPlayerPrefs.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace meta {

int GetCanonData::i = 1;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(GetCanonData::i);

namespace {
const std::vector<int>* Thresholds() {
    return core::MonoUtils::instance ? &core::MonoUtils::instance->levelCannon : nullptr;
}
}  // namespace

void GetCanonData::Awake() {
    CPlayerPrefs::SetInt("levelCanon", 1);
    i = CPlayerPrefs::GetInt("levelCanon");
    platform::Log::Info(std::to_string(i));
    level = CPlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, 1);
    // An empty table has no first entry to show; the tier then stays at 1.
    if (const auto* t = Thresholds(); t && !t->empty()) platform::Log::Info("Halo" + std::to_string((*t)[static_cast<size_t>(i - 1)]));
}

void GetCanonData::Update() {
    const auto* t = Thresholds();
    if (!t) return;
    if (i < static_cast<int>(t->size()) && level > (*t)[static_cast<size_t>(i - 1)]) {
        ++i;
        CPlayerPrefs::SetInt("levelCanon", i);
        platform::Log::Info("Kantarru" + std::to_string(i));
        platform::Log::Info(std::to_string(CPlayerPrefs::GetInt("levelCanon")));
    }
}

void GetCanonData::DumpState(nlohmann::json& out) const {
    out["i"] = i;
    out["level"] = level;
}

}  // namespace meta
