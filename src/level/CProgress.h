#pragma once
// The star progress bar: its own box grows with the score, and each star shows once the
// bar passes its mark. Stars never go out again in a level.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace platform {
class RectTransform;
}

namespace level {

class CProgress : public platform::Component {
public:
    std::vector<float> targetsPercent;  // 0..1 of the bar, one per star
    std::vector<platform::Ref<platform::GameObject>> stars;
    // The star marks, siblings of the bar laid out in the same box: each is moved to
    // where its target lies on the bar.
    std::vector<platform::Ref<platform::RectTransform>> marks;
    std::vector<bool> reachTargets;
    float maxProgress = 0;  // the score that fills the bar
    float maxWidth = 0;     // canvas pixels

    float Current() const { return current_; }
    void SetCurrent(float value);
    int GetReachedTarget() const;
    void OnReachTarget(int i);
    // A level's own targets (0..1 of the bar, one per star); nothing is reached yet.
    void SetTargets(std::vector<float> percents);

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void UpdateDisplay();
    void PlaceMarks();
    float current_ = 0;
    bool measured_ = false;  // maxWidth read from the bar on the first frame
};

}  // namespace level
