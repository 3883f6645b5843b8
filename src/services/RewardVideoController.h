#pragma once
// The reward videos the reward buttons show. One loaded video serves every scene: the
// adapter lives under the persistent root. Its reward event is raised on the main thread.
#include <string>

#include "platform/Event.h"
#include "platform/ProcessState.h"
#include "services/RewardAdapter.h"

namespace services {

class RewardVideoController : public RewardAdapter, public platform::Singleton<RewardVideoController> {
public:
    using platform::Singleton<RewardVideoController>::instance;
    // The demo network ignores it; a real network's own identifier goes here.
    std::string adUnitId = "demo-rewarded-video";
    platform::Event<> onRewarded;  // the reward buttons grant the reward

    void RequestRewardBasedVideo();
    void ShowRewardBasedVideo();
    static platform::RewardRequest CreateAdRequest();
    // Whether there is a network's reward-video object at all.
    bool HasRewardVideo() const { return rewardNetwork() != nullptr; }
    bool IsLoaded() const { return NetworkLoaded(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void HandleLoaded() override;
    void HandleFailedToLoad(const std::string& message) override;
    void HandleOpening() override;
    void HandleStarted() override;
    void HandleRewarded(double amount, const std::string& type) override;
    void HandleClosed() override;
    void HandleLeftApplication() override;
    void HandleFailedToShow(const std::string& message) override;
};

// "6" for whole amounts, otherwise the shortest text that reads back the same.
std::string AmountText(double amount);

}  // namespace services
