#include "meta/SceneDialogs.h"

#include "meta/DialogController.h"

namespace meta {

// On the first frame, so the scene controller has made the persistent root by then.
void SceneDialogs::Start() {
    auto* dc = DialogController::instance;
    if (!dc) return;
    if (dc->baseDialogs.size() < baseDialogs.size()) dc->baseDialogs.resize(baseDialogs.size());
    replaced_ = dc->baseDialogs;
    for (size_t i = 0; i < baseDialogs.size(); ++i)
        if (!baseDialogs[i].empty()) dc->baseDialogs[i] = baseDialogs[i];
    applied_ = true;
}

void SceneDialogs::OnDestroy() {
    if (applied_ && DialogController::instance) DialogController::instance->baseDialogs = replaced_;
}

}  // namespace meta
