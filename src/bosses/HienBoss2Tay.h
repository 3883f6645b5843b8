#pragma once
// A boss that comes in some time into the level; its speed is the flight speed shared by
// the bosses' straight and curving projectiles.
#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"

namespace bosses {

class HienBoss2Tay : public platform::Component, public platform::Singleton<HienBoss2Tay> {
public:
    using platform::Singleton<HienBoss2Tay>::instance;
    platform::Ref<platform::GameObject> boss;
    float timeL = 0;
    float speed = 0;
    bool isBossBienHinh = false;

    void Awake() override { SetInstance(); }
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace bosses
