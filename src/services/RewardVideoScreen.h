#pragma once
// The full-screen video of a network that leaves the drawing to the game (the demo network):
// a countdown to the reward, a bar that fills as the video runs, and a close button. Closing
// before the end forfeits the reward.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UIButton.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"

namespace services {

class RewardAdapter;

class RewardVideoScreen : public platform::Component {
public:
    platform::Ref<platform::UIText> countdown;
    platform::Ref<platform::UIImage> progress;
    platform::Ref<platform::UIButton> closeButton;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;
    void Close();

private:
    RewardAdapter* Adapter() const;
    double total_ = 0;  // the video's length, from its first frame
};

}  // namespace services
