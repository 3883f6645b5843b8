#pragma once
// The placeholder home scene until the real one lands: a ring of marbles rolling round
// the board in seeded random colours. The button reverses them; a tap on the board
// recolours the marble nearest to it.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace app {

class HomeDemo : public platform::Component {
public:
    platform::TemplateRef marble;
    int count = 14;
    float radius = 2.2f;
    float speed = 0.6f;  // radians per second
    platform::Ref<platform::UIButton> button;
    platform::Ref<platform::UIText> label;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void Place();
    void Recolour(size_t i, int colour);
    std::vector<platform::Ref<platform::GameObject>> marbles_;
    std::vector<int> colours_;
    float angle_ = 0;
    int direction_ = 1;
    int taps_ = 0;
};

void RegisterHomeDemo(platform::ComponentRegistry& registry);

}  // namespace app
