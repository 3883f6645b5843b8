#pragma once
// Gliding patrols: glide from point to point every frame without stopping. A speed of 0
// halts the glide (the laser scripts hold MoveLaser still while they charge).
#include <nlohmann/json_fwd.hpp>

#include "bosses/BossPoints.h"
#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"

namespace bosses {

class GlidingBoss : public platform::Component {
public:
    PointRef A, B, C;
    float speed = 0;
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;
    PointRef startPoint;
    PointRef curPos, nexPos;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    virtual int IdleTrack() const { return 1; }
};

class BossMoi : public GlidingBoss {};

class MoveLaser : public GlidingBoss, public platform::Singleton<MoveLaser> {
public:
    using platform::Singleton<MoveLaser>::instance;
    void Awake() override { SetInstance(); }
    void OnDestroy() override;

protected:
    int IdleTrack() const override { return 0; }
};

void RegisterGlidingTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
