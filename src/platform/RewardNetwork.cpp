/*
 * Simulates a reward-video network with a small state machine for loading, showing and rewarding.
 * Calls that change its state are wrapped as jobs; Call passes each one to a worker thread and
 * blocks until it has run, so listener events are raised on that thread while the caller waits. In
 * the browser edition the same jobs run directly on the caller's thread. Time advances through
 * Poll alone, and one mutex guards the state.
 */
#include "platform/RewardNetwork.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace platform {

namespace {

class DemoRewardNetwork final : public RewardNetwork {
public:
#ifdef __EMSCRIPTEN__
    // The browser edition has no threads: the jobs run on the caller's thread, in order.
    explicit DemoRewardNetwork(DemoRewardSettings settings) : settings_(std::move(settings)) {}
#else
    explicit DemoRewardNetwork(DemoRewardSettings settings) : settings_(std::move(settings)), worker_([this] { Run(); }) {}

    ~DemoRewardNetwork() override {
        {
            // The flag is set under the mutex so the worker cannot check it, miss the change and
            // then sleep through the notification.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
#endif

    void SetListener(std::shared_ptr<RewardNetworkListener> listener) override {
        Call([this, listener] { listener_ = listener; });
    }
    void Initialise(const std::string&, bool) override {
        Call([this] {
            // Remembered so that CloseScreen starts the next load by itself.
            initialised_ = true;
            StartLoad();
        });
    }
    void Load(const std::string&, const RewardRequest&) override { Call([this] { StartLoad(); }); }

    bool IsLoaded() const override {
        std::lock_guard lock(mutex_);
        return phase_ == Phase::Ready;
    }

    void Show() override {
        Call([this] {
            // A refused show leaves the phase alone, so a load in progress carries on.
            if (phase_ != Phase::Ready) {
                if (listener_) listener_->OnFailedToShow("no video is loaded");
                return;
            }
            phase_ = Phase::Showing;
            // Counted from the last polled time: with now_ at 10 and videoSeconds at 5, the first
            // Poll at 15 or later raises the reward.
            due_ = now_ + settings_.videoSeconds;
            finished_ = false;
            if (listener_) {
                listener_->OnOpening();
                listener_->OnStarted();
            }
        });
    }

    bool HasNetworkAccess() const override { return true; }

    void Poll(double now) override {
        {
            std::lock_guard lock(mutex_);
            // Only a running load or video has anything due: no hand-over on quiet frames.
            bool timed = phase_ == Phase::Loading || (phase_ == Phase::Showing && !finished_);
            if (!timed) {
                // The clock must move on quiet frames too, since StartLoad and Show compute their
                // due time from it.
                now_ = now;
                return;
            }
        }
        // The mutex was released in between, so Advance checks the phase again for itself.
        Call([this, now] {
            now_ = now;
            Advance();
        });
    }

    std::optional<RewardScreen> Screen() const override {
        std::lock_guard lock(mutex_);
        if (phase_ != Phase::Showing) return std::nullopt;
        // After the reward the phase stays Showing until CloseScreen while the clock runs on, so
        // the difference can turn negative and is held at 0.
        return RewardScreen{std::max(0.0, due_ - now_), finished_};
    }

    void CloseScreen() override {
        Call([this] {
            if (phase_ != Phase::Showing) return;
            // Leaving Showing before the due time means Advance finds no video to finish, so an
            // early close earns nothing. Idle is also what StartLoad requires below.
            phase_ = Phase::Idle;
            if (listener_) listener_->OnClosed();
            // Networks keyed by an application fill their placement again by themselves.
            if (initialised_) StartLoad();
        });
    }

private:
    // The normal round is Idle, Loading, Ready, Showing and back to Idle; a failed load goes from
    // Loading straight to Idle.
    enum class Phase { Idle, Loading, Ready, Showing };

    // Worker side; runs with mutex_ held.
    void StartLoad() {
        if (phase_ != Phase::Idle) return;  // one video at a time
        phase_ = Phase::Loading;
        due_ = now_ + settings_.loadSeconds;
    }
    void Advance() {
        if (phase_ == Phase::Loading && now_ >= due_) {
            if (settings_.failLoads) {
                phase_ = Phase::Idle;
                if (listener_) listener_->OnFailedToLoad("demo network: no video to serve");
            } else {
                phase_ = Phase::Ready;
                if (listener_) listener_->OnLoaded();
            }
        } else if (phase_ == Phase::Showing && !finished_ && now_ >= due_) {
            // Keeps the reward to one per video, as the phase remains Showing.
            finished_ = true;
            if (listener_) listener_->OnRewarded(settings_.rewardAmount, settings_.rewardType);
        }
    }

    // Hands a job to the worker and waits until it has run there.
    void Call(std::function<void()> job) {
        // Jobs run while the mutex is held, so a listener must not call back into the network from
        // inside an event: the mutex is not recursive and the call would deadlock.
        std::unique_lock lock(mutex_);
#ifdef __EMSCRIPTEN__
        job();
        return;
#endif
        job_ = std::move(job);
        ++posted_;
        wake_.notify_all();
        // Waiting releases the mutex, which lets the worker take the job. After the third post the
        // counts are 3 posted and 2 finished, and the caller resumes when both are 3.
        done_.wait(lock, [this] { return finished_jobs_ == posted_; });
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Comparing the counts also catches a job posted before the worker first got here,
            // whose notification nobody heard.
            wake_.wait(lock, [this] { return stopping_ || finished_jobs_ != posted_; });
            if (stopping_) return;
            auto job = std::move(job_);
            job_ = nullptr;
            job();
            // Counted after the job has run, so the caller resumes with its effects in place.
            ++finished_jobs_;
            done_.notify_all();
        }
    }

    DemoRewardSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void()> job_;
    uint64_t posted_ = 0, finished_jobs_ = 0;
    bool stopping_ = false;
    std::shared_ptr<RewardNetworkListener> listener_;
    Phase phase_ = Phase::Idle;
    // due_ serves both the load and the video, which cannot overlap.
    double now_ = 0, due_ = 0;
    bool finished_ = false;
    bool initialised_ = false;
#ifndef __EMSCRIPTEN__
    std::thread worker_;  // last, so it starts after everything it reads
#endif
};

}  // namespace

std::unique_ptr<RewardNetwork> MakeRewardNetwork(const std::string& kind, const DemoRewardSettings& demo) {
    if (kind == "demo") return std::make_unique<DemoRewardNetwork>(demo);
    return nullptr;
}

}  // namespace platform
