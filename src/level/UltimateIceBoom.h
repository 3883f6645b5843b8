#pragma once
// The ice bomb of some levels: it shows up after timeL, stays armed for timeH and then
// goes off where it stands. A shot that reaches its fuse first ("Fire" contact) puts the
// blast objects out, and then the bomb goes off harmlessly. TimerNo.h has its countdown bar.
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace level {

class UltimateIceBoom : public platform::Component, public platform::Singleton<UltimateIceBoom> {
public:
    static constexpr float BLAST_SECONDS = 1;  // the blast copies stay this long

    using platform::Singleton<UltimateIceBoom>::instance;
    float timeL = 0;  // seconds before it shows up
    float timeH = 0;  // seconds it stays armed
    platform::Ref<platform::GameObject> boss;       // the bomb
    platform::Ref<platform::GameObject> plane;      // where it will blast; put out by a shot
    platform::Ref<platform::GameObject> explosion;  // the blast, put out by a shot
    // What goes off in their place when the time is up.
    platform::TemplateRef planeTemplate, explosionTemplate;
    bool flag = true;  // true until the bomb goes off
    float time = 0;    // seconds left while armed
    float maxTime = 0;

    // Whether the blast objects are still live, so the bomb will do harm.
    bool armed() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Task Countdown();
    void GoOff();
    bool shown_ = false;
};

}  // namespace level
