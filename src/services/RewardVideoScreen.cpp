/*
 * Draws the state of the running video each frame, read from the network of the adapter on the
 * parent object. The close button only tells the network to close; the adapter destroys this
 * object when the closed event comes back through its queue.
 */
#include "services/RewardVideoScreen.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "services/RewardAdapter.h"

namespace services {

// The adapter instantiates the screen under its own object, hence the parent lookup. Null when
// there is no parent or it has no adapter.
RewardAdapter* RewardVideoScreen::Adapter() const {
    auto* parent = gameObject().parent();
    return parent ? parent->GetComponent<RewardAdapter>() : nullptr;
}

void RewardVideoScreen::Start() {
    if (auto* b = closeButton.get())
        b->onClick.push_back([self = Self<RewardVideoScreen>()] {
            if (auto* s = self.get()) s->Close();
        });
    Update();
}

void RewardVideoScreen::Close() {
    auto* adapter = Adapter();
    if (auto* network = adapter ? adapter->rewardNetwork() : nullptr) network->CloseScreen();
}

void RewardVideoScreen::Update() {
    auto* adapter = Adapter();
    auto* network = adapter ? adapter->rewardNetwork() : nullptr;
    auto screen = network ? network->Screen() : std::nullopt;
    if (!screen) return;
    // The largest remaining time seen serves as the length. With 5 seconds at first and 2 left,
    // the bar stands at 1 - 2/5 = 0.6; a zero length shows it full.
    total_ = std::max(total_, screen->secondsLeft);
    // Rounds up, so 4.2 seconds left reads "Reward in 5" and zero is not shown while time remains.
    if (auto* t = countdown.get())
        t->text = screen->finished ? std::string("Reward earned")
                                   : "Reward in " + std::to_string(static_cast<int>(std::ceil(screen->secondsLeft)));
    if (auto* p = progress.get())
        p->fillAmount = total_ > 0 ? static_cast<float>(1 - screen->secondsLeft / total_) : 1.0f;
}

void RewardVideoScreen::DumpState(nlohmann::json& out) const {
    if (auto* t = countdown.get()) out["countdown"] = t->text;
}

}  // namespace services
