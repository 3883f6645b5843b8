#pragma once
// What a boss's projectile does once it is created: where it flies, when it is gone and what
// it leaves behind when it meets the launcher. The stun itself is the launcher's (Cannon).
#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace platform {
class Collider;
}

namespace bosses {

// The launcher's touch area position; the origin when there is no launcher.
platform::Vector3 LauncherPosition();
// Creates an effect at a point and removes it after `seconds`; nothing for no template.
void ShowEffect(platform::Engine& engine, const platform::TemplateRef& effect, platform::Vector3 at, float seconds);

// What a projectile that touches the launcher does to it, by the projectile's tag (Cannon).
struct LauncherHit {
    const char* tag;
    float blockSeconds;  // the launcher cannot fire
    float slowSeconds;   // its shots fly slowly; 0: no slow
};
inline constexpr std::array<LauncherHit, 3> kLauncherHits = {{
    {"Ball", 1, 2.5f},
    {"Ball1", 2.5f, 0},
    {"BallLaser", 4, 0},
}};

// Straight flights towards the launcher. Each kind differs only in its target, its speed and
// what it leaves behind; the table is in Projectiles.cpp.
class StraightShot : public platform::Component {
public:
    enum class Kind { Ball, BallSprite, BallLaser, Ball1, BallThuong };

    platform::TemplateRef CryEmo;
    float x = 0, y = 0, z = 0;  // the target
    float u = 0, v = 0;         // the launcher's current x and y
    int speed = 0;              // kept for content; the kind sets the flight speed

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void DumpState(nlohmann::json& out) const override;

    Kind kind() const { return kind_; }
    float FlightSpeed() const;

protected:
    explicit StraightShot(Kind k, int initialSpeed = 0) : speed(initialSpeed), kind_(k) {}

private:
    Kind kind_;
};

struct Ball : StraightShot { Ball() : StraightShot(Kind::Ball, 9) {} };
struct BallSprite : StraightShot { BallSprite() : StraightShot(Kind::BallSprite, 1) {} };
struct BallLaser : StraightShot { BallLaser() : StraightShot(Kind::BallLaser) {} };
struct Ball1 : StraightShot { Ball1() : StraightShot(Kind::Ball1) {} };
struct BallThuong : StraightShot { BallThuong() : StraightShot(Kind::BallThuong) {} };

// Curving flights: the aim drifts sideways by a fixed step every frame, one way above the
// height halfway between boss and launcher and back below it.
class CurvingShot : public platform::Component {
public:
    platform::TemplateRef CryEmo;
    float x = 0, y = 0, z = 0;  // the launcher's position at creation
    float u = 0;
    float v = 0;  // the firing boss's height
    float i = 0;  // the sideways drift
    float k = 0;  // the turning height
    float buoctang = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void DumpState(nlohmann::json& out) const override;

protected:
    // leftward: the Trai kinds drift the other way; transforming: the boss height comes from
    // the transforming boss rather than the plain shooter's boss.
    CurvingShot(bool leftward, bool transforming) : leftward_(leftward), transforming_(transforming) {}

private:
    bool leftward_;
    bool transforming_;
};

struct BallParabolPhai : CurvingShot { BallParabolPhai() : CurvingShot(false, false) {} };
struct BallParabolTrai : CurvingShot { BallParabolTrai() : CurvingShot(true, false) {} };
struct BallParabolPhaiBienHinh : CurvingShot { BallParabolPhaiBienHinh() : CurvingShot(false, true) {} };
struct BallParabolTraiBienHinh : CurvingShot { BallParabolTraiBienHinh() : CurvingShot(true, true) {} };

// Homing flights: a random spread at launch, then a turn towards the target that gets
// stiffer the longer it flies. Skulls seek the launcher, the kunai a chain marble.
class HomingShot : public platform::Component {
public:
    enum class Kind { SkullPhai, SkullTrai, Kunai };

    platform::Vector3 TargetPosition;
    float x = 0, y = 0, z = 0;
    platform::TemplateRef CryEmo;
    float DampingStart = 3;
    float DampingSpeed = 3;
    float Speed = 5;
    platform::Vector3 SpreadMin, SpreadMax;
    platform::Vector3 position;  // the kunai's picked target
    bool flag = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void DumpState(nlohmann::json& out) const override;
    Kind kind() const { return kind_; }

protected:
    HomingShot(Kind k, float speed) : Speed(speed), kind_(k) {}

private:
    Kind kind_;
};

struct BallSkullPhai1 : HomingShot { BallSkullPhai1() : HomingShot(Kind::SkullPhai, 5) {} };
struct BallSkullTrai1 : HomingShot { BallSkullTrai1() : HomingShot(Kind::SkullTrai, 5) {} };
struct BallBossKunai1 : HomingShot { BallBossKunai1() : HomingShot(Kind::Kunai, 3) {} };

void RegisterProjectileTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
