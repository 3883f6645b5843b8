/*
 * Shows queued messages one at a time. ShowMessage appends and calls ShowOldest, which does
 * nothing while isShowing is set; one timer later runs Hide, and a second clears the flag and
 * calls ShowOldest for the next message.
 */
#include "meta/Toast.h"

#include <nlohmann/json.hpp>

#include "meta/Timer.h"
#include "platform/Animation.h"

namespace meta {

namespace {
constexpr float kPadding = 30;      // canvas pixels around the text
constexpr float kHideSeconds = 1;   // the hide animation's time before the next message
}  // namespace

void Toast::Awake() { SetInstance(); }
void Toast::OnDestroy() {
    ClearInstance();
}
void Toast::Start() {
    // A message shown before Start keeps its children on.
    if (!isShowing) SetChildrenActive(false);
}

void Toast::ShowMessage(const std::string& msg, float time) {
    queue.push_back({msg, time});
    ShowOldest();
}

void Toast::ShowOldest() {
    if (queue.empty() || isShowing) return;
    AToast toast = queue.front();
    queue.pop_front();
    if (auto* rt = messageTransform.get())
        if (auto* text = rt->GetComponent<platform::UIText>()) {
            text->text = toast.msg;
            // The width is measured after the text is set: a preferred width of 200 gives a
            // background of 230.
            if (auto* bg = backgroundTransform.get()) bg->sizeDelta.x = text->preferredWidth() + kPadding;
        }
    SetChildrenActive(true);
    SetShow(true);
    isShowing = true;
    Timer::Schedule(*this, toast.time, [this] { Hide(); });
}

void Toast::Hide() {
    SetShow(false);
    // isShowing stays true while the banner hides, so a message arriving then waits in the queue.
    Timer::Schedule(*this, kHideSeconds, [this] {
        SetChildrenActive(false);
        isShowing = false;
        ShowOldest();
    });
}

void Toast::SetChildrenActive(bool active) {
    for (const auto& child : gameObject().children())
        if (!child->destroyed()) child->SetActive(active);
}

void Toast::SetShow(bool show) {
    if (auto* animator = GetComponent<platform::Animator>()) animator->SetBool("show", show);
}

void Toast::DumpState(nlohmann::json& out) const {
    out["isShowing"] = isShowing;
    out["queued"] = queue.size();
    if (auto* rt = messageTransform.get())
        if (auto* text = rt->GetComponent<platform::UIText>()) out["message"] = text->text;
}

}  // namespace meta
