#pragma once
// Blockers between the launcher and the chains: spawners that put one up on a fixed
// rhythm, the slides that carry them across the board, a blocker that blinks, the level
// countdown, and two rotation helpers used in the same scenes.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "bosses/BossPoints.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"
#include "platform/Task.h"
#include "platform/UIText.h"

namespace bosses {

// One blocker every 2 × ThoiGianHien seconds, the first after ThoiGianHien.
class BlockerSpawner : public platform::Component {
public:
    float ThoiGianHien = 0;
    void Start() override;
    void DumpState(nlohmann::json& out) const override;
    int spawned() const { return spawned_; }

protected:
    virtual void Spawn() = 0;
    int spawned_ = 0;

private:
    platform::Task Run();
};

class ConChanBossBan : public BlockerSpawner, public platform::Singleton<ConChanBossBan> {
public:
    using platform::Singleton<ConChanBossBan>::instance;
    platform::TemplateRef VatChan, VatChanBoomp;  // one in three is the second kind
    PointRef vitri;
    float speed = 0;
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }

protected:
    void Spawn() override;
};

class SlideSpawner : public BlockerSpawner {
public:
    platform::TemplateRef VatChan;
    PointRef vitri;
    float speed = 0;
    float distance = 0;  // the firing gap of shooters on its blockers

protected:
    void Spawn() override;
};

class HienThiConChanKorvaDiNgang : public SlideSpawner, public platform::Singleton<HienThiConChanKorvaDiNgang> {
public:
    using platform::Singleton<HienThiConChanKorvaDiNgang>::instance;
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }
};

class HienThiConChanKorvaDidoc : public SlideSpawner, public platform::Singleton<HienThiConChanKorvaDidoc> {
public:
    using platform::Singleton<HienThiConChanKorvaDidoc>::instance;
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }
};

// A shooter-blocker that stands ThoiGianHien seconds at one of three points.
class ConChanHienRa : public BlockerSpawner, public platform::Singleton<ConChanHienRa> {
public:
    using platform::Singleton<ConChanHienRa>::instance;
    platform::TemplateRef boss;
    std::vector<PointRef> vitri;
    bool flag = false;
    platform::Ref<platform::GameObject> hove;  // the last one put up
    float distance = 0;
    void Awake() override { SetInstance(); }
    void OnDestroy() override { ClearInstance(); }

protected:
    void Spawn() override;
};

// Slides a blocker along its own axes at its spawner's speed until it passes 3.5.
class Slide : public platform::Component {
public:
    float speed = 0;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    enum class Spawner { BossBan, Ngang, Doc };
    explicit Slide(Spawner s) : spawner_(s) {}

private:
    Spawner spawner_;
};

struct ConChanKorvaBosss : Slide { ConChanKorvaBosss() : Slide(Spawner::BossBan) {} };
struct ConChanKorvaDiNgang : Slide { ConChanKorvaDiNgang() : Slide(Spawner::Ngang) {} };
struct conchanbandidoc : Slide { conchanbandidoc() : Slide(Spawner::Doc) {} };

// Hidden `a` seconds, shown `b` seconds, for ever.
class TatHienVatChan : public platform::Component {
public:
    int a = 0, b = 0;
    platform::Ref<platform::GameObject> VatChan;
    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Task Blink();
};

// Counts the level down a second at a time and ends it at 0.
class TimerCountdown : public platform::Component {
public:
    platform::Ref<platform::UIText> timerCountdown;
    int timed = 0;
    bool _winOrLose = false;  // running out the clock wins
    platform::Ref<platform::UIText> hurryUp;
    void Start() override;
    void DumpState(nlohmann::json& out) const override;
    bool ended() const { return ended_; }

private:
    platform::Task Count();
    static bool Decided();
    void End();
    bool ended_ = false;
};

// The face of the hole at the end of a path: its look follows how close the chain is, and
// it smokes while the chain is within 9 units.
class hangKorva : public platform::Component {
public:
    float Khoangcach = 0;  // the last distance read
    platform::Ref<platform::SpriteRenderer> render;
    platform::Ref<platform::GameObject> smokeHole;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;
    // The face for a distance to the hole: 0 from 10 units on, one more each half unit
    // nearer, 20 at half a unit or less.
    static int FaceFor(float distance);
    int face() const { return face_; }

private:
    int face_ = 0;
    std::vector<platform::Ref<platform::GameObject>> smoke_;
};

class CsRotate : public platform::Component {
public:
    void Update() override;
};

class DontRotate : public platform::Component {
public:
    void Update() override;
};

void RegisterBlockerTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
