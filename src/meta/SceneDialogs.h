#pragma once
// A scene's own dialog templates: while the scene lives, its non-empty entries stand in
// for the persistent dialog controller's (the play scene's second-chance dialog, say).
#include <vector>

#include "platform/GameObject.h"
#include "platform/Registry.h"

namespace meta {

class SceneDialogs : public platform::Component {
public:
    std::vector<platform::TemplateRef> baseDialogs;  // by DialogType; null keeps the shared one

    void Start() override;
    void OnDestroy() override;

private:
    std::vector<platform::TemplateRef> replaced_;
    bool applied_ = false;
};

}  // namespace meta
