/*
 * Switches off every star on waking, then lights one per call from the animation; the lit count is
 * read back from the objects themselves.
 */
#include "meta/CompleteStars.h"

#include <nlohmann/json.hpp>

namespace meta {

void CompleteStars::Awake() {
    for (auto& s : stars)
        if (auto* o = s.get()) o->SetActive(false);
}

void CompleteStars::Light(size_t i) {
    // A row with fewer stars ignores the surplus calls.
    if (i < stars.size())
        if (auto* o = stars[i].get()) o->SetActive(true);
}

int CompleteStars::litCount() const {
    int n = 0;
    for (const auto& s : stars)
        if (const auto* o = s.get(); o && o->activeSelf()) ++n;
    return n;
}

void CompleteStars::DumpState(nlohmann::json& out) const { out["lit"] = litCount(); }

}  // namespace meta
