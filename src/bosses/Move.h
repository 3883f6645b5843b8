#pragma once
// Stepping patrols: walk to the next marker point, stop, fire, wait, go on. Move3 does not
// walk: it is at the next point in the frame it sets off.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "bosses/BossPoints.h"
#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace bosses {

class Move : public platform::Component {
public:
    PointRef A, B, C;  // C may be absent: then A and B only
    platform::TemplateRef ballTemplate;
    float speed = 0;  // world units per second
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;
    PointRef currentPos;  // the point being walked to
    float temp = 0;       // the walking speed while it stands to fire

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Task Patrol();
    std::string phase_ = "walking";
};

class Move3 : public platform::Component {
public:
    PointRef A, B;
    platform::TemplateRef iceTemplate;
    float speed = 0.5f;
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;
    PointRef currentPos;
    float contTime = 0;  // seconds of rest after firing
    float temp = 0;

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Task Patrol();
    std::string phase_ = "walking";
};

void RegisterSteppingTypes(platform::ComponentRegistry& registry);

// The skeleton on the component's own object when the field is unset.
platform::SkeletonAnimation* OwnSkeleton(platform::Component& c, platform::Ref<platform::SkeletonAnimation>& field);
// Creates a boss's projectile from a template at a point; nullptr for no template.
platform::GameObject* Fire(platform::Component& boss, const platform::TemplateRef& t, platform::Vector3 at);

}  // namespace bosses
