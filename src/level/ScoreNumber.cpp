/*
 * Holds the score and registers it under two singletons, so chain code can add points through
 * ScoreKeeper without knowing this class.
 */
#include "level/ScoreNumber.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/UIText.h"

namespace level {

void ScoreNumber::Awake() {
    Singleton<ScoreNumber>::SetInstance();
    Singleton<chain::ScoreKeeper>::SetInstance();
}
void ScoreNumber::OnDestroy() {
    Singleton<ScoreNumber>::ClearInstance();
    Singleton<chain::ScoreKeeper>::ClearInstance();
}
void ScoreNumber::Start() { SetNumber(0); }

void ScoreNumber::SetNumber(int value) {
    _number = value;
    if (auto* text = GetComponent<platform::UIText>()) text->text = std::to_string(value);
}

void ScoreNumber::AddScore(int value) {
    SetNumber(_number + value);
    // SetNumber leaves the bar alone, so the gain is added here to the bar's own current value,
    // not to the score.
    if (auto* bar = progress.get()) bar->SetCurrent(bar->Current() + static_cast<float>(value));
}

void ScoreNumber::DumpState(nlohmann::json& out) const { out["score"] = _number; }

}  // namespace level
