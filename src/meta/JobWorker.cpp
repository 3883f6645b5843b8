#include "meta/JobWorker.h"

#include "meta/CPlayerPrefs.h"
#include "meta/CurrencyController.h"
#include "platform/Math.h"

namespace meta {

void JobWorker::Start() {
    subscription_ = CurrencyController::onBallanceIncreased.Subscribe([](int amount) {
        const int total = CPlayerPrefs::GetInt("leaderboard_score", 0);
        CPlayerPrefs::SetInt("leaderboard_score", platform::Mathf::SaturatingAdd(total, amount));
    });
}

// The event outlives the scene; a listener left behind would run after its owner is gone.
void JobWorker::OnDestroy() {
    if (subscription_) CurrencyController::onBallanceIncreased.Unsubscribe(subscription_);
    subscription_ = 0;
}

}  // namespace meta
