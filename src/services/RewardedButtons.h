#pragma once
// The buttons that offer a reward video: on the map (RewardedButtonmap) and in the play
// scene (level/RewardedButton.h). A button is offered once the configured period has passed
// since the last video it started and a video is loaded; it asks for one otherwise.
#include "meta/MyButton.h"
#include "platform/Event.h"
#include "platform/ProcessState.h"

namespace services {

class RewardedButtonBase : public meta::MyButton {
public:
    static constexpr const char* ACTION_NAME = "rewarded_video";
    static constexpr int REWARD = 6;  // rubies
    static constexpr float REFRESH_SECONDS = 0.5f;

    bool IsAvailableToShow();
    bool IsActionAvailable() const;
    bool IsAdAvailable();
    void OnClick() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    virtual void OnReward() = 0;

private:
    platform::Event<>::Id rewardSubscription_ = 0;
    float nextRefresh_ = 0;
    bool available_ = false;
};

class RewardedButtonmap : public RewardedButtonBase, public platform::Singleton<RewardedButtonmap> {
public:
    using platform::Singleton<RewardedButtonmap>::instance;
    void Awake() override;
    void OnDestroy() override;

protected:
    void OnReward() override;
};

}  // namespace services
