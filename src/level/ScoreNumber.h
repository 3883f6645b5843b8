#pragma once
// The score: shown in the text on its object, and fed into the star bar.
#include "chain/PlayHooks.h"
#include "level/CProgress.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"

namespace level {

class ScoreNumber : public platform::Component, public platform::Singleton<ScoreNumber>, public chain::ScoreKeeper {
public:
    using platform::Singleton<ScoreNumber>::instance;
    platform::Ref<CProgress> progress;

    int Number() const { return _number; }
    void SetNumber(int value);
    void AddScore(int value) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    int _number = 0;
};

}  // namespace level
