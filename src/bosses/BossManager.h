#pragma once
// Boss life. Each boss carries one life manager: the contact ones lose a life whenever a
// marble passes through the boss, the counter ones follow a counter that the chain lowers
// (black runs exploding, last ice layers breaking). A dead boss pays its bonus and ends the
// level, or hands over to the next boss of a relay.
#include <nlohmann/json_fwd.hpp>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace platform {
class Collider;
}

namespace bosses {

// What every manager has; the kinds differ in what counts as a hit and how they die.
class BossLife : public platform::Component {
public:
    // Its object is the boss body, destroyed at death; hit effects and the bonus appear at it.
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;
    int lives = 0;  // may go below zero
    int maxlife = 0;
    platform::TemplateRef explosion;  // the hit effect

    // The body's position, or the manager's own when the body is gone.
    platform::Vector3 BodyPosition() const;
    // Completions run; a second death of the same boss changes nothing.
    bool dead() const { return completed_; }
    void DumpState(nlohmann::json& out) const override;

    // The level has its result, or is won and waiting to show it: a boss then takes no
    // damage, pays nothing and fires nothing.
    static bool LevelDecided();

protected:
    // Whether this boss's death is the level's win (not a relay boss that hands over).
    virtual bool WinsTheLevel() const { return true; }
    // At the moment of death: a boss whose death wins a level still open marks the win at
    // once, so nothing between its death and its completion (a fifth marble in the hole)
    // can offer a continue or record a loss. True when this death decided the level.
    bool ClaimWin();
    bool claimedWin_ = false;
    platform::SkeletonAnimation* Skeleton();
    // Sets the animation on the life track (1); `andIdle` queues "idle" after it.
    void Animate(const char* name, bool loop, bool andIdle);
    void HitEffect(platform::Vector3 offset, float seconds);
    // Removes the body and returns where it stood.
    platform::Vector3 TakeBody();
    // The death bonus, the win, and the bonus taken off the running score again.
    void WinLevel();
    bool completed_ = false;
};

// Loses a life each time a marble's collider enters the boss's; dies in its "die"
// animation a little later.
class ContactBoss : public BossLife {
public:
    void OnTriggerEnter(platform::Collider& other) override;
    void Update() override;

protected:
    virtual bool Counts(platform::Collider& other) const;
    virtual bool DieLooping() const { return true; }
    virtual float DeathDelay() const { return 2; }
    virtual void Complete() { WinLevel(); }

private:
    bool dying_ = false;
};

// Follows a counter the chain lowers; dies at once when its life reaches zero.
class CounterBoss : public BossLife {
public:
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    virtual int Counter() const = 0;
    // One step of catching up with the counter: all at once, or one life a frame.
    virtual void Follow(int counter) { lives = counter; }
    virtual void LogHit(int counter) const;
    virtual void Complete() { WinLevel(); }
};

class BossManager : public ContactBoss, public platform::Singleton<BossManager> {
public:
    using platform::Singleton<BossManager>::instance;
    void Awake() override { SetInstance(); }
    void Start() override;
    void OnDestroy() override;
};

// Only thunder marbles hurt it.
class BossManagerDacBiet : public ContactBoss, public platform::Singleton<BossManagerDacBiet> {
public:
    using platform::Singleton<BossManagerDacBiet>::instance;
    void Awake() override { SetInstance(); }
    void Start() override;
    void OnDestroy() override;

protected:
    bool Counts(platform::Collider& other) const override;
    bool DieLooping() const override { return false; }
};

// The contact boss of a relay: its death hands over instead of ending the level.
class BaBossManager1 : public ContactBoss, public platform::Singleton<BaBossManager1> {
public:
    using platform::Singleton<BaBossManager1>::instance;
    void Awake() override { SetInstance(); }
    void Start() override;
    void OnDestroy() override;

protected:
    float DeathDelay() const override { return 1; }
    void Complete() override;
    bool WinsTheLevel() const override;
};

// Hurt by exploding black runs.
class BossManager2 : public CounterBoss, public platform::Singleton<BossManager2> {
public:
    using platform::Singleton<BossManager2>::instance;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    int Counter() const override;
};

// Hurt by last ice layers breaking.
class BossManager3 : public CounterBoss, public platform::Singleton<BossManager3> {
public:
    using platform::Singleton<BossManager3>::instance;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    int Counter() const override;
    void LogHit(int counter) const override;
};

// The black-run boss of a relay: catches up one life a frame, and hands over at death.
class BaBossManager2 : public CounterBoss, public platform::Singleton<BaBossManager2> {
public:
    using platform::Singleton<BaBossManager2>::instance;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    int Counter() const override;
    void Follow(int counter) override;
    void LogHit(int) const override {}
    void Complete() override;
    bool WinsTheLevel() const override;
};

void RegisterLifeTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
