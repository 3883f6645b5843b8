#pragma once
// Firing scripts: each runs one endless sequence from its first frame, playing the boss's
// shooting animations and creating projectiles at fixed offsets from the boss. They stop
// with their object (destroyed or deactivated), never on the boss's life.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace bosses {

// Shared by every script: the skeleton, the shot count and the last shot's time.
class FiringScript : public platform::Component {
public:
    platform::Ref<platform::SkeletonAnimation> boss;
    float distance = 0;  // seconds

    void Start() override;
    void DumpState(nlohmann::json& out) const override;
    int shots() const { return shots_; }

protected:
    virtual platform::Task Cycle() = 0;
    // Sets a shooting animation once on track 1 and queues the looping idle after it.
    void ShootAnimation(const char* name);
    // The boss is on the left when its skeleton stands left of the launcher.
    bool OnLeft();
    platform::GameObject* Create(const platform::TemplateRef& t, platform::Vector3 offset);
    void Later(float seconds, platform::GameObject* o);

    int shots_ = 0;
    std::string phase_ = "starting";
};

class Ban : public FiringScript {
public:
    platform::TemplateRef ballBoss, canvasTemplate;
    void Start() override;

protected:
    platform::Task Cycle() override;
};

class SpriteBan : public FiringScript {
public:
    platform::TemplateRef ballBoss;

protected:
    platform::Task Cycle() override;
};

class Ban1 : public FiringScript, public platform::Singleton<Ban1> {
public:
    using platform::Singleton<Ban1>::instance;
    platform::TemplateRef ballBoss;
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }

protected:
    platform::Task Cycle() override;
};

class BanThuong : public FiringScript, public platform::Singleton<BanThuong> {
public:
    using platform::Singleton<BanThuong>::instance;
    platform::TemplateRef ballBossTrai, ballBossPhai;
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }

protected:
    platform::Task Cycle() override;
};

// The shooters placed with the blockers: a wait, a shot from the middle, a wait.
class MiddleShooter : public FiringScript {
public:
    platform::Ref<platform::GameObject> vatcan;  // kept for content
    platform::TemplateRef ballBoss;
    void Start() override;

protected:
    enum class First { Fixed, Random };
    MiddleShooter(First first, platform::Vector3 offset) : first_(first), offset_(offset) {}
    // The spawner's pace when its spawner is in the scene; the own distance otherwise.
    virtual float SpawnerDistance() const { return distance; }
    platform::Task Cycle() override;

private:
    First first_;
    platform::Vector3 offset_;
};

class BanOGIua : public MiddleShooter, public platform::Singleton<BanOGIua> {
public:
    using platform::Singleton<BanOGIua>::instance;
    BanOGIua() : MiddleShooter(First::Fixed, {0, 0.5f, 2}) {}
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }

protected:
    float SpawnerDistance() const override;
};

class ConBossBanOGiua : public MiddleShooter, public platform::Singleton<ConBossBanOGiua> {
public:
    using platform::Singleton<ConBossBanOGiua>::instance;
    ConBossBanOGiua() : MiddleShooter(First::Fixed, {0, 0.5f, 0}) {}
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }
};

class BanOGIua1 : public MiddleShooter, public platform::Singleton<BanOGIua1> {
public:
    using platform::Singleton<BanOGIua1>::instance;
    static inline int dem = 0;
    BanOGIua1() : MiddleShooter(First::Random, {0, 0.5f, -0.5f}) {}
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }

protected:
    float SpawnerDistance() const override;
};

class BanOGIua2 : public MiddleShooter, public platform::Singleton<BanOGIua2> {
public:
    using platform::Singleton<BanOGIua2>::instance;
    static inline int dem = 0;
    BanOGIua2() : MiddleShooter(First::Random, {0, 0.5f, -0.5f}) {}
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }

protected:
    float SpawnerDistance() const override;
};

// Volleys, and every `maxcount` volleys a charged laser while the glide holds still.
class BanOTren3 : public FiringScript {
public:
    platform::TemplateRef ballBossTrai, ballBossPhai, ballLaser, BanBallLaser;
    int maxcount = 0;
    int count = 0;
    float temp = 0;
    void DumpState(nlohmann::json& out) const override;

protected:
    platform::Task Cycle() override;
    virtual platform::Task Volley();
    platform::Task Laser();
};

// The same cycle with empty volleys.
class BanOTren2 : public BanOTren3 {
protected:
    platform::Task Volley() override;
};

void RegisterFiringTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
