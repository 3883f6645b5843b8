#pragma once
// The "+1000" that rises where a streak bonus starts its flight and fades out.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

namespace level {

class BonusText : public platform::Component {
public:
    std::string text;
    // The text renderers on the object and its children, gathered on the first frame.
    std::vector<platform::Ref<platform::TextMesh>> textMeshs;

    // Every layer gets the words, so the shadow copy reads the same as the bright one.
    void Start() override;
    // The fade: alpha of every layer, keeping their colours.
    void OnUpdate(float value);
    // The rise animation's last event.
    void OnAnimationComplete();
    void DumpState(nlohmann::json& out) const override;

private:
    void Gather();
    bool gathered_ = false;
};

}  // namespace level
