#pragma once
// The common part of the two reward-video adapters: owns a network, takes its events off the
// network's threads through a queue drained once a frame, and puts the game-drawn video on
// screen for networks that leave the drawing to the game. Subclasses see every event on
// the main thread.
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/MainThreadQueue.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/RewardNetwork.h"

namespace services {

class RewardAdapter : public platform::Component {
public:
    // Editor values: the network kind and the demo network's timings.
    std::string network = "demo";
    float loadSeconds = 1.5f;
    float videoSeconds = 5;
    bool failLoads = false;
    platform::TemplateRef screenTemplate{"RewardVideoScreen"};

    // Replaces the network (before the first frame); tests and other networks come in here.
    void UseNetwork(std::unique_ptr<platform::RewardNetwork> replacement);
    platform::RewardNetwork* rewardNetwork() const { return network_.get(); }
    // Network events handed over but not yet run.
    size_t pendingEvents() const { return queue_->pending(); }
    bool loading() const { return loading_; }
    bool showing() const { return showing_; }
    bool rewardEarned() const { return rewardEarned_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    // Asks for a video and remembers that one is on its way.
    void RequestLoad(const std::string& adUnitId, const platform::RewardRequest& request);
    void InitialiseNetwork(const std::string& appId, bool testMode);
    bool NetworkLoaded() const { return network_ && network_->IsLoaded(); }
    void ShowLoaded();

    virtual void HandleLoaded() {}
    virtual void HandleFailedToLoad(const std::string& /*message*/) {}
    virtual void HandleOpening() {}
    virtual void HandleStarted() {}
    virtual void HandleRewarded(double /*amount*/, const std::string& /*type*/) {}
    virtual void HandleClosed() {}
    virtual void HandleLeftApplication() {}
    virtual void HandleFailedToShow(const std::string& /*message*/) {}

private:
    class Listener;
    void OpenScreen();
    void CloseScreen();
    void Drain();

    std::shared_ptr<platform::MainThreadQueue> queue_ = std::make_shared<platform::MainThreadQueue>();
    std::unique_ptr<platform::RewardNetwork> network_;
    platform::Ref<platform::GameObject> screen_;
    bool loading_ = false, showing_ = false, rewardEarned_ = false;
};

}  // namespace services
