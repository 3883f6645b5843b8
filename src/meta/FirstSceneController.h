#pragma once
// Start-up of the home scene: frame rate, save encryption, version texts, and the
// Back key asking whether to quit.
#include "platform/GameObject.h"
#include "platform/ProcessState.h"

namespace meta {

class FirstSceneController : public platform::Component, public platform::Singleton<FirstSceneController> {
public:
    using platform::Singleton<FirstSceneController>::instance;
    static constexpr int TARGET_FRAME_RATE = 60;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace meta
