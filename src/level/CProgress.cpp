#include "level/CProgress.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/UIRectTransform.h"

namespace level {

void CProgress::Start() {
    if (auto* rt = GetComponent<platform::RectTransform>()) maxWidth = rt->sizeDelta.x;
    measured_ = true;
    reachTargets.assign(targetsPercent.size(), false);
    current_ = 0;
    PlaceMarks();
    UpdateDisplay();
}

void CProgress::SetTargets(std::vector<float> percents) {
    targetsPercent = std::move(percents);
    reachTargets.assign(targetsPercent.size(), false);
    if (measured_) {
        PlaceMarks();
        UpdateDisplay();
    }
}

void CProgress::PlaceMarks() {
    auto* rt = GetComponent<platform::RectTransform>();
    if (!rt) return;
    // The bar grows rightwards from its pivot, so a target's place is the pivot's plus that
    // share of the full width (the bar's left edge when its pivot is on the left).
    const float left = rt->anchoredPosition.x - rt->pivot.x * maxWidth;
    for (size_t i = 0; i < marks.size() && i < targetsPercent.size(); ++i)
        if (auto* mark = marks[i].get()) mark->anchoredPosition.x = left + targetsPercent[i] * maxWidth;
}

void CProgress::SetCurrent(float value) {
    current_ = value;
    UpdateDisplay();
}

void CProgress::UpdateDisplay() {
    if (maxProgress == 0) {
        // Nothing to fill towards (a level that could not start): an empty bar, no stars.
        if (auto* rt = GetComponent<platform::RectTransform>(); rt && measured_) rt->sizeDelta.x = 0;
        return;
    }
    // A score of 900 with maxProgress 2000 gives 0.45, so a bar 400 wide becomes 180 and a mark at
    // 0.3 is reached while one at 0.6 is not.
    float ratio = std::clamp(current_ / maxProgress, 0.0f, 1.0f);
    // The bar is point-anchored, so its width is its size.
    if (auto* rt = GetComponent<platform::RectTransform>()) rt->sizeDelta.x = ratio * maxWidth;
    if (reachTargets.size() < targetsPercent.size()) reachTargets.resize(targetsPercent.size(), false);
    for (size_t i = 0; i < targetsPercent.size(); ++i)
        if (!reachTargets[i] && targetsPercent[i] <= ratio) {
            OnReachTarget(static_cast<int>(i));
            reachTargets[i] = true;
        }
}

void CProgress::OnReachTarget(int i) {
    // A mark without a star is still flagged by the caller and so counts in GetReachedTarget.
    if (i < static_cast<int>(stars.size()))
        if (auto* star = stars[static_cast<size_t>(i)].get()) star->SetActive(true);
}

int CProgress::GetReachedTarget() const {
    return static_cast<int>(std::count(reachTargets.begin(), reachTargets.end(), true));
}

void CProgress::DumpState(nlohmann::json& out) const {
    out["current"] = current_;
    out["maxProgress"] = maxProgress;
    out["reached"] = GetReachedTarget();
    out["targetsPercent"] = targetsPercent;
}

}  // namespace level
