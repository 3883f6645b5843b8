#pragma once
// The scene controller every scene carries: makes the persistent root once per run,
// turns save encryption on, counts the visit, flushes the save and asks for its music.
#include <string>

#include "meta/Music.h"
#include "platform/GameObject.h"
#include "platform/Registry.h"

namespace meta {

class BaseController : public platform::Component {
public:
    platform::TemplateRef donotDestroyOnLoad;
    std::string sceneName;
    Music::Type music = Music::Type::None;
    int numofEnterScene = 0;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace meta
