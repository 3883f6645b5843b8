#include "level/UltiMate.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "level/LauncherRequests.h"
#include "platform/Animation.h"
#include "platform/Visual.h"

namespace level {

void UltiMate::Awake() { SetInstance(); }

void UltiMate::OnDestroy() {
    ClearInstance();
}

void UltiMate::Start() {
    // Every level starts with an empty meter.
    value = 0;
    max = FULL_CHARGE;
    if (auto* b = button.get())
        b->onClick.push_back([self = Self<UltiMate>()] {
            if (auto* me = self.get(); me && me->isActiveAndEnabled()) me->Onclick();
        });
}

void UltiMate::Update() {
    platform::UIImage* image = ultimate.get();
    if (!image) return;
    image->fillAmount = max > 0 ? std::clamp(value / max, 0.0f, 1.0f) : 0;
    auto* glow = image->GetComponent<platform::Animation>();
    if (!glow) return;
    if (full()) {
        if (!glow->isPlaying() || glow->currentClip() != GLOW_CLIP) glow->Play(GLOW_CLIP);
        glowing_ = true;
    } else if (glowing_) {
        StopGlow();
    }
}

void UltiMate::StopGlow() {
    glowing_ = false;
    platform::UIImage* image = ultimate.get();
    if (!image) return;
    if (auto* glow = image->GetComponent<platform::Animation>()) glow->Stop();
    // A stopped clip leaves its last pose behind; the empty meter looks plain again.
    std::vector<platform::Renderer*> renderers;
    image->gameObject().GetComponentsInChildren(renderers, true);
    for (auto* r : renderers) r->look = {};
}

void UltiMate::Onclick() {
    if (!full()) return;
    auto* shooter = LauncherRequests::instance;
    if (!shooter) return;  // keep the charge for when there is a launcher
    // Charge above full is not carried over.
    value = 0;
    shooter->CreateUltimate();
    StopGlow();
}

void UltiMate::DumpState(nlohmann::json& out) const {
    out["value"] = value;
    out["max"] = max;
    out["full"] = full();
    if (const auto* image = ultimate.get()) out["fill"] = image->fillAmount;
}

}  // namespace level
