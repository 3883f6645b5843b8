#pragma once
// A beam that flickers on in a short burst (thin, off, wider, off, full), stays on for a
// while, goes dark for a pause and starts again; a negative duration keeps it on.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace bosses {

class Beam : public platform::Component {
public:
    float counter = 2;
    platform::Vector3 scaleBuffer{1, 1, 1};
    platform::Ref<platform::GameObject> beam;  // the child named "Beam"
    float startDelay = 0;
    float pauseDelay = 2;
    float beamDuration = 3;
    float animationSpeed = 2;
    float xMultiplier = 0;
    float yMultiplier = 1;
    std::vector<platform::Ref<platform::GameObject>> particles;  // emitters, switched by activity
    bool playAudio = false;
    platform::Vector2 textureOffset{};  // the beam texture's scroll

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    // The beam's width as a share of its full width; 0 while hidden.
    float width() const { return shown_ ? width_ : 0; }

private:
    void Show(float widthShare);
    void Hide();
    void Emitters(bool on);

    bool shown_ = false;
    float width_ = 0;
};

void RegisterBeamTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
