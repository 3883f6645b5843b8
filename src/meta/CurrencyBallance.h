#pragma once
// Shows the ruby balance in the text on its object, and keeps it current.
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"

namespace meta {

class CurrencyBallance : public platform::Component, public platform::Singleton<CurrencyBallance> {
public:
    using platform::Singleton<CurrencyBallance>::instance;
    void UpdateBalance();
    void OnBalanceChanged() { UpdateBalance(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Event<>::Id subscription_ = 0;
};

}  // namespace meta
