#pragma once
// The play scene's reward button. A reward pays 6 rubies, unless the video was started from
// the second-chance offer: then it grants the push back instead.
#include "platform/ProcessState.h"
#include "platform/Task.h"
#include "services/RewardedButtons.h"

namespace level {

class RewardedButton : public services::RewardedButtonBase, public platform::Singleton<RewardedButton> {
public:
    using platform::Singleton<RewardedButton>::instance;
    // The plain save value that marks a second-chance video as pending.
    static constexpr const char* VIDEO_CLICK = "videoclick";
    static constexpr int SECOND_CHANCE_PENDING = 3;

    static int VideoClick();
    static void SetVideoClick(int value);

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void OnReward() override;

private:
    platform::Task PushBackOnceInPlay();
};

}  // namespace level
