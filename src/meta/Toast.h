#pragma once
// A short message banner. Messages queue up and never overlap: each shows for its time,
// then takes one second to hide before the next.
#include <deque>
#include <string>

#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/UIRectTransform.h"
#include "platform/UIText.h"

namespace meta {

class Toast : public platform::Component, public platform::Singleton<Toast> {
public:
    struct AToast {
        std::string msg;
        float time = 0;
    };
    using platform::Singleton<Toast>::instance;

    platform::Ref<platform::RectTransform> backgroundTransform;
    platform::Ref<platform::RectTransform> messageTransform;
    bool isShowing = false;
    std::deque<AToast> queue;

    void ShowMessage(const std::string& msg, float time);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void ShowOldest();
    void Hide();
    void SetChildrenActive(bool active);
    void SetShow(bool show);
};

}  // namespace meta
