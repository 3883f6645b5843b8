/*
 * Darkens the star row on Awake, then lights stars by index, each with a chime. The lit count is
 * read back from the objects' active state, so there is no counter to keep in step.
 */
#include "meta/CompleteStars.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "meta/Sound.h"

namespace meta {

void CompleteStars::Awake() {
    for (auto& s : stars)
        if (auto* o = s.get()) o->SetActive(false);
}

void CompleteStars::Light(size_t i) {
    if (i >= stars.size()) return;
    if (auto* o = stars[i].get()) o->SetActive(true);
    // Each star its own chime, a step higher than the one before.
    static constexpr Sound::Others kChimes[] = {Sound::Others::Star1, Sound::Others::Star2, Sound::Others::Star3};
    // The table has three chimes, so min makes any later star reuse the third.
    Sound::PlayOther(kChimes[std::min<size_t>(i, 2)]);
}

int CompleteStars::litCount() const {
    int n = 0;
    for (const auto& s : stars)
        if (const auto* o = s.get(); o && o->activeSelf()) ++n;
    return n;
}

void CompleteStars::DumpState(nlohmann::json& out) const { out["lit"] = litCount(); }

}  // namespace meta
