#pragma once
// The ultimate power-up's charge. Streak bonuses fill it; the meter's display and the
// power-up itself come later, so for now this only keeps the number.
#include "platform/GameObject.h"

namespace level {

class UltiMate : public platform::Component {
public:
    static inline UltiMate* instance = nullptr;
    float value = 0;
    float max = 1000;

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace level
