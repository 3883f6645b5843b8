/*
 * Carries the events of a reward video network over to the main thread and keeps the game's state
 * right while a video is showing. The network calls the Listener, which only queues a task; Update
 * polls the network and then drains the queue, and there the adapter's flags change and its
 * handlers run. UseNetwork ties network, queue and listener together and must have run before
 * Update or Drain, since it creates the queue. Opening and closing also touch state shared with
 * the rest of the game: held keys, the count of showing videos and the music.
 */
#include "services/RewardAdapter.h"

#include <nlohmann/json.hpp>

#include "core/GameState.h"
#include "meta/Music.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace services {

// Runs on the network's threads: it only queues, the adapter runs the handlers in Update.
class RewardAdapter::Listener : public platform::RewardNetworkListener {
public:
    Listener(std::shared_ptr<platform::MainThreadQueue> queue, RewardAdapter* owner)
        : queue_(std::move(queue)), owner_(owner) {}
    // The flag is cleared before the handler runs, so a handler that requests another load can set
    // it again without losing it.
    void OnLoaded() override { Post([](RewardAdapter& a) { a.loading_ = false, a.HandleLoaded(); }); }
    void OnFailedToLoad(const std::string& message) override {
        Post([message](RewardAdapter& a) { a.loading_ = false, a.HandleFailedToLoad(message); });
    }
    void OnOpening() override {
        Post([](RewardAdapter& a) {
            a.OpenScreen();
            a.HandleOpening();
        });
    }
    void OnStarted() override { Post([](RewardAdapter& a) { a.HandleStarted(); }); }
    // The values are captured by copy because the task runs later, when the caller's string may be
    // gone.
    void OnRewarded(double amount, const std::string& type) override {
        Post([amount, type](RewardAdapter& a) {
            a.rewardEarned_ = true;
            a.HandleRewarded(amount, type);
        });
    }
    // CloseScreen leaves rewardEarned_ alone, so HandleClosed can still tell whether this video
    // earned its reward; the next OpenScreen clears it.
    void OnClosed() override {
        Post([](RewardAdapter& a) {
            a.CloseScreen();
            a.HandleClosed();
        });
    }
    void OnLeftApplication() override { Post([](RewardAdapter& a) { a.HandleLeftApplication(); }); }
    void OnFailedToShow(const std::string& message) override {
        Post([message](RewardAdapter& a) { a.HandleFailedToShow(message); });
    }

private:
    // The queue is drained only by its adapter, so the adapter is there when a task runs.
    template <class F>
    void Post(F f) {
        queue_->Post([owner = owner_, f = std::move(f)] { f(*owner); });
    }
    std::shared_ptr<platform::MainThreadQueue> queue_;
    RewardAdapter* owner_;
};

void RewardAdapter::Awake() {
    platform::DemoRewardSettings demo{.loadSeconds = loadSeconds, .videoSeconds = videoSeconds, .failLoads = failLoads};
    auto made = platform::MakeRewardNetwork(network, demo);
    if (!made) platform::Log::Error("reward videos: no network of kind \"" + network + "\"; no videos this run");
    // Passed on even when null: UseNetwork still creates the queue, which Drain and DumpState use
    // without a check.
    UseNetwork(std::move(made));
}

void RewardAdapter::UseNetwork(std::unique_ptr<platform::RewardNetwork> replacement) {
    network_ = std::move(replacement);
    queue_ = std::make_shared<platform::MainThreadQueue>();  // nothing of the old one is run
    loading_ = false;
    if (!network_) return;
    network_->SetListener(std::make_shared<Listener>(queue_, this));
    if (auto* e = platform::Engine::TryGet()) network_->Poll(e->time().unscaledTime);
}

void RewardAdapter::OnDestroy() {
    // Destroyed in the middle of a video, the adapter must still give back the keys, its place in
    // the count and the music.
    CloseScreen();
    network_.reset();  // joins its threads: nothing calls in after this
}

void RewardAdapter::Update() {
    // Polled before draining, so events the network queues during the poll are handled in the same
    // frame. Unscaled time keeps it moving when the game's time scale is zero.
    if (network_) network_->Poll(engine().time().unscaledTime);
    Drain();
}

void RewardAdapter::Drain() { queue_->Drain(); }

void RewardAdapter::RequestLoad(const std::string& adUnitId, const platform::RewardRequest& request) {
    if (!network_) return;
    // Set before the call, so that the event which clears it can only come later. With a video
    // already loaded or showing, the flag is left as it is.
    if (!network_->IsLoaded() && !showing_) loading_ = true;
    network_->Load(adUnitId, request);
}

void RewardAdapter::InitialiseNetwork(const std::string& appId, bool testMode) {
    if (!network_) return;
    if (!network_->IsLoaded() && !showing_) loading_ = true;
    network_->Initialise(appId, testMode);
}

void RewardAdapter::ShowLoaded() {
    if (network_) network_->Show();
}

void RewardAdapter::OpenScreen() {
    if (!showing_) engine().input().HoldKeys();
    showing_ = true;
    rewardEarned_ = false;
    // The video covers the game: the level stands behind it, whatever a reward does to
    // the dialogs under it.
    ++core::GameState::videosShowing;
    if (auto* music = meta::Music::instance) music->SetSilencedByVideo(true);
    if (!network_ || !network_->Screen() || screenTemplate.empty() || screen_) return;
    if (auto* obj = engine().Instantiate(screenTemplate, {}, &gameObject()))
        screen_ = platform::Ref<platform::GameObject>(obj->shared_from_this());
}

void RewardAdapter::CloseScreen() {
    if (auto* s = screen_.get()) engine().Destroy(s);
    screen_ = nullptr;
    // Makes a second call harmless: OnClosed and OnDestroy may both come here, but keys and count
    // are given back once.
    if (!showing_) return;
    showing_ = false;
    engine().input().LetGoOfKeys();
    if (core::GameState::videosShowing > 0) --core::GameState::videosShowing;
    // The count is shared, so the music returns only with the last video: going from 2 to 1 leaves
    // it silent, going from 1 to 0 brings it back.
    if (auto* music = meta::Music::instance; music && core::GameState::videosShowing == 0)
        music->SetSilencedByVideo(false);
}

void RewardAdapter::DumpState(nlohmann::json& out) const {
    out["network"] = network;
    out["loading"] = loading_;
    out["ready"] = NetworkLoaded();
    out["showing"] = showing_;
    out["rewardEarned"] = rewardEarned_;
    out["pendingEvents"] = queue_->pending();
}

}  // namespace services
