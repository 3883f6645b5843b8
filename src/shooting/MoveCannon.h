#pragma once
// Starts the idle loop of a launcher skeleton that has no BallShooter of its own.
#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace shooting {

class MoveCannon : public platform::Component {
public:
    // Its own object's skeleton when unset.
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;

    void Start() override;
    // The look tier climbs during the first frames of a level: an idling launcher takes
    // each new look at once instead of only after its next shot.
    void Update() override;

private:
    int shownLook_ = 0;
};

}  // namespace shooting
