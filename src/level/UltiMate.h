#pragma once
// The ultimate power-up: a meter that streak bonuses charge. Its image fills with the
// charge and glows while full; pressing it then turns the launcher's marble into an
// ultimate marble and empties it.
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/UIButton.h"
#include "platform/UIImage.h"

namespace level {

class UltiMate : public platform::Component, public platform::Singleton<UltiMate> {
public:
    static constexpr const char* GLOW_CLIP = "Glass_animation";
    static constexpr float FULL_CHARGE = 1000;

    using platform::Singleton<UltiMate>::instance;
    float value = 0;
    float max = FULL_CHARGE;
    platform::Ref<platform::UIImage> ultimate;  // the meter image; its Animation glows
    platform::Ref<platform::UIButton> button;   // wired to Onclick

    bool full() const { return value >= max; }
    void Onclick();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void StopGlow();
    bool glowing_ = false;
};

}  // namespace level
