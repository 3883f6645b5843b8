#pragma once
// Shows and dismisses the play scene's hint panels by kind.
#include <vector>

#include "level/Guide.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"

namespace level {

class GuideController : public platform::Component, public platform::Singleton<GuideController> {
public:
    using platform::Singleton<GuideController>::instance;
    // The panels found by the last refresh; handles, as a panel may go before the next one.
    std::vector<platform::Ref<Guide>> guides;

    void Show(Guide::Type type);
    void Done(Guide::Type type);
    // Reads the last refresh only: false before any Show or Done.
    bool IsShowing(Guide::Type type) const;
    // The same for a panel shown but still waiting to come up.
    bool IsWaiting(Guide::Type type) const;

    void Awake() override;
    void OnDestroy() override;

private:
    // Every panel on an active object of the scene, in the engine's order.
    void Refresh();
};

}  // namespace level
