#include "shooting/MoveCannon.h"

#include <string>

#include "meta/GetCanonData.h"

namespace shooting {

void MoveCannon::Start() {
    if (!skeletonAnimation)
        if (auto* own = GetComponent<platform::SkeletonAnimation>()) skeletonAnimation = own->Self<platform::SkeletonAnimation>();
    if (auto* skeleton = skeletonAnimation.get())
        skeleton->AddAnimation(1, "idle" + std::to_string(meta::GetCanonData::i), true, 0);
}

}  // namespace shooting
