#pragma once
// Vanishing patrols, the transforming bosses: fire a set number of shots from one point,
// vanish, and come back at the next point. The members differ in their shot, their waits
// and whose life they watch (a dead boss is parked out of play until its life comes back).
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "bosses/BossPoints.h"
#include "meta/Sound.h"
#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace bosses {

class VanishingBoss : public platform::Component {
public:
    PointRef A, B, C;
    platform::Ref<platform::GameObject> canvasTemplate;  // hidden while the boss is away
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;
    PointRef startPos;
    float contTime = 0;  // shots fired at the current point
    PointRef currentPos;
    float luotban = 0;  // shots per point

    void Start() override;
    void DumpState(nlohmann::json& out) const override;
    const std::string& phase() const { return phase_; }

protected:
    virtual bool ThreePoints() const { return true; }
    virtual void StartAnimation(platform::SkeletonAnimation& s);
    virtual float ShotWait() const = 0;
    virtual float VanishWait() const = 0;
    virtual float ReappearWait() const { return 2; }
    // The life this boss watches, when it has one.
    virtual std::optional<int> LifeSource() const { return std::nullopt; }
    // Some pick their next point before they start to vanish.
    virtual bool TurnsFirst() const { return false; }
    virtual void Reappeared(platform::SkeletonAnimation&) {}
    virtual platform::Task Shot() = 0;

    // Fires towards the launcher's side: "shoott" and the left template when the boss is
    // left of the launcher, "shootp" and the right one otherwise.
    platform::Task SideShot(const platform::TemplateRef& left, const platform::TemplateRef& right,
                            platform::Vector3 leftOffset, platform::Vector3 rightOffset, meta::Sound::Others sound);
    platform::SkeletonAnimation* Skeleton() const { return skeletonAnimation.get(); }
    void ChangeDirection();

private:
    platform::Task Cycle();
    void ShowCanvas(bool shown);
    std::string phase_ = "idle";
};

class BossBienHinh : public VanishingBoss {
public:
    platform::TemplateRef ballTemplate;

protected:
    bool ThreePoints() const override { return false; }
    float ShotWait() const override { return 4; }
    float VanishWait() const override { return 2; }
    std::optional<int> LifeSource() const override;
    bool TurnsFirst() const override { return true; }
    platform::Task Shot() override;
};

class BossBienHinh1 : public VanishingBoss, public platform::Singleton<BossBienHinh1> {
public:
    using platform::Singleton<BossBienHinh1>::instance;
    platform::TemplateRef ballBoss;
    float timeBan = 0;
    void Awake() override { SetInstance(); }
    void OnDestroy() override;

protected:
    void StartAnimation(platform::SkeletonAnimation& s) override;
    float ShotWait() const override { return timeBan; }
    float VanishWait() const override { return timeBan; }
    std::optional<int> LifeSource() const override;
    platform::Task Shot() override;
};

class BossBienHinhBanGiua : public VanishingBoss {
public:
    platform::TemplateRef ballTemplate;
    float timeban = 0;

protected:
    void StartAnimation(platform::SkeletonAnimation& s) override;
    float ShotWait() const override { return timeban; }
    float VanishWait() const override { return timeban; }
    float ReappearWait() const override { return timeban; }
    bool TurnsFirst() const override { return true; }
    platform::Task Shot() override;
};

class BossBienHinhThuong : public VanishingBoss, public platform::Singleton<BossBienHinhThuong> {
public:
    using platform::Singleton<BossBienHinhThuong>::instance;
    platform::TemplateRef ballBossTrai, ballBossPhai;
    float timeBan = 0;
    void Awake() override { SetInstance(); }
    void OnDestroy() override;

protected:
    float ShotWait() const override { return timeBan; }
    float VanishWait() const override { return timeBan; }
    platform::Task Shot() override;
};

class BaBossBienHinh : public VanishingBoss, public platform::Singleton<BaBossBienHinh> {
public:
    using platform::Singleton<BaBossBienHinh>::instance;
    platform::TemplateRef ballBoss;
    float timeBan = 0;
    void Awake() override { SetInstance(); }
    void OnDestroy() override;

protected:
    float ShotWait() const override { return timeBan; }
    float VanishWait() const override { return timeBan; }
    std::optional<int> LifeSource() const override;
    platform::Task Shot() override;
};

// Charges and fires a laser from each point.
class QuaddleBienHinh : public VanishingBoss, public platform::Singleton<QuaddleBienHinh> {
public:
    using platform::Singleton<QuaddleBienHinh>::instance;
    platform::TemplateRef ballLaser, BanBallLaser;  // the beam and its muzzle
    float timeBan = 0;
    int count = 0;
    void Awake() override { SetInstance(); }
    void OnDestroy() override;

protected:
    float ShotWait() const override { return timeBan; }
    float VanishWait() const override { return timeBan; }
    std::optional<int> LifeSource() const override;
    void Reappeared(platform::SkeletonAnimation& s) override;
    platform::Task Shot() override;
};

void RegisterVanishingTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
