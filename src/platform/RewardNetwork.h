#pragma once
// A reward-video advertising network, as the game sees one. A network reports on threads of
// its own, so a listener must hand every call to the main thread before it touches game
// state (MainThreadQueue). docs/rewards.md says how a real network plugs in.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class RewardNetworkListener {
public:
    virtual ~RewardNetworkListener() = default;
    virtual void OnLoaded() = 0;
    virtual void OnFailedToLoad(const std::string& message) = 0;
    virtual void OnOpening() = 0;
    virtual void OnStarted() = 0;
    virtual void OnRewarded(double amount, const std::string& type) = 0;
    virtual void OnClosed() = 0;
    virtual void OnLeftApplication() = 0;
    virtual void OnFailedToShow(const std::string& message) = 0;
};

// What a load asks for, passed on to networks that take targeting hints.
struct RewardRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    bool childDirected = false;
    std::map<std::string, std::string> extras;
};

// The full-screen video of a network that leaves the drawing to the game.
struct RewardScreen {
    double secondsLeft = 0;  // until the reward
    bool finished = false;   // watched to the end: the reward has been raised
};

class RewardNetwork {
public:
    virtual ~RewardNetwork() = default;
    // Before anything else; the network keeps the listener until it is destroyed.
    virtual void SetListener(std::shared_ptr<RewardNetworkListener> listener) = 0;
    // For networks keyed by an application identifier; they start loading on their own.
    virtual void Initialise(const std::string& appId, bool testMode) = 0;
    virtual void Load(const std::string& adUnitId, const RewardRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded video; without one it reports a failure to show.
    virtual void Show() = 0;
    virtual bool HasNetworkAccess() const = 0;
    // Once a frame, on the main thread, with the game's unscaled seconds.
    virtual void Poll(double /*now*/) {}
    // A network that draws its own video returns nothing here; otherwise the game draws
    // this while it shows, with a close button that calls CloseScreen.
    virtual std::optional<RewardScreen> Screen() const { return std::nullopt; }
    virtual void CloseScreen() {}
};

// The network shipped in the game so every reward flow works offline: a load is ready after
// loadSeconds, a video runs videoSeconds and rewards at its end, and closing it sooner
// rewards nothing. Every event comes from its worker thread. Its clock is the one Poll
// passes, and each call waits for the worker to take it in, so a run replays exactly.
struct DemoRewardSettings {
    double loadSeconds = 1.5;
    double videoSeconds = 5;
    double rewardAmount = 6;
    std::string rewardType = "rubies";
    bool failLoads = false;  // every load fails (to try the failure paths)
};

// "demo" is the only kind this build knows; nullptr for any other.
std::unique_ptr<RewardNetwork> MakeRewardNetwork(const std::string& kind, const DemoRewardSettings& demo);

}  // namespace platform
