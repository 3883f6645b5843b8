#pragma once
#include "platform/GameObject.h"
#include "platform/Registry.h"
#include "platform/UIImage.h"

namespace level {

// The ice bomb's countdown bar: the image on its object empties as the time runs out.
class TimerNo : public platform::Component {
public:
    static inline platform::UIImage* timeBar = nullptr;
    static inline float hearth = 0;
    float maxHearth = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace level
