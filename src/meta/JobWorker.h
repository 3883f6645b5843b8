#pragma once
// Keeps the running total of rubies ever credited ("leaderboard_score").
#include "platform/Event.h"
#include "platform/GameObject.h"

namespace meta {

class JobWorker : public platform::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    platform::Event<int>::Id subscription_ = 0;
};

}  // namespace meta
