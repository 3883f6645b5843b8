#pragma once
// The ruby chest of some levels: the first marble that touches it pays one to four rubies
// and the chest bursts open and goes. It lives here, beside the purse, because the level
// map decides whether a level gets one at all (flag).
#include <vector>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace meta {

class RubyIncrease : public platform::Component, public platform::Singleton<RubyIncrease> {
public:
    static constexpr float REMOVE_DELAY = 0.2f;  // seconds after the payout
    static constexpr int MIN_PAYOUT = 1, MAX_PAYOUT = 4;

    using platform::Singleton<RubyIncrease>::instance;
    // Whether the chest may show in this level: true exactly when the newest level was
    // chosen on the map.
    static inline bool flag = true;

    platform::Ref<platform::SkeletonAnimation> skeletoAnimation;  // the one on this object when unset
    int x = 0;  // the last payout
    // Rubies that fly out of the opened chest, one copy per ruby paid (taken in turn).
    std::vector<platform::TemplateRef> burst;

    bool paid() const { return paid_; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool paid_ = false;
};

}  // namespace meta
