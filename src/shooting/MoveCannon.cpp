/*
 * Keeps track 1 of a skeleton on the looping idle clip numbered by meta::GetCanonData::i, queued
 * in Start and swapped from Update when that shared number changes.
 */
#include "shooting/MoveCannon.h"

#include <string>

#include "meta/GetCanonData.h"

namespace shooting {

void MoveCannon::Start() {
    if (!skeletonAnimation)
        if (auto* own = GetComponent<platform::SkeletonAnimation>()) skeletonAnimation = own->Self<platform::SkeletonAnimation>();
    if (auto* skeleton = skeletonAnimation.get()) {
        shownLook_ = meta::GetCanonData::i;
        skeleton->AddAnimation(1, "idle" + std::to_string(shownLook_), true, 0);
    }
}

void MoveCannon::Update() {
    auto* skeleton = skeletonAnimation.get();
    if (!skeleton || shownLook_ == meta::GetCanonData::i) return;
    // A shot's recoil finishes first; the launcher queues the new idle after it anyway.
    if (skeleton->currentAnimation(1).rfind("idle", 0) != 0) return;
    // Stored only when the swap happens, so a change noticed during a recoil is tried again next
    // frame.
    shownLook_ = meta::GetCanonData::i;
    skeleton->SetAnimation(1, "idle" + std::to_string(shownLook_), true);
}

}  // namespace shooting
