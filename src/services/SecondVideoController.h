#pragma once
// The second network's adapter: self-contained, its show wired straight to a button. A
// video watched to the end pays 6 rubies.
#include <string>

#include "meta/MyButton.h"
#include "platform/ProcessState.h"
#include "services/RewardAdapter.h"

namespace services {

class SecondVideoController : public RewardAdapter, public platform::Singleton<SecondVideoController> {
public:
    using platform::Singleton<SecondVideoController>::instance;
    enum class ShowResult { Finished, Skipped, Failed };
    static constexpr int REWARD = 6;  // rubies
    static constexpr float TOAST_SECONDS = 1.5f;
    static constexpr const char* PLACEMENT = "rewardedVideo";

    std::string androidGameId = "demo-android-game";
    std::string iosGameId = "demo-ios-game";
    bool enableTestMode = true;
    std::string zoneId = PLACEMENT;
    std::string gameId;  // the identifier in use

    void InitAdNetwork();
    bool IsLoaded() const { return NetworkLoaded(); }
    void ShowAds();
    void HandleShowResult(ShowResult result);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void HandleRewarded(double amount, const std::string& type) override;
    void HandleClosed() override;
    void HandleFailedToShow(const std::string& message) override;

private:
    bool finished_ = false;  // the video on screen has paid
};

// The button that shows the second network's video.
class SecondVideoButton : public meta::MyButton {
public:
    void OnClick() override;
};

}  // namespace services
