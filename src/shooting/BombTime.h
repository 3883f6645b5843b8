#pragma once
// The time bomb's countdown: the marble shows how long is left, and when it runs out the
// level is lost. Destroying the marble ends the countdown with it.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace platform {
class ComponentRegistry;
class SpriteRenderer;
}  // namespace platform

namespace shooting {

class BombTime : public platform::Component {
public:
    // Countdown pictures by the number shown; at least 8 (0 to 7).
    std::vector<std::string> so;
    platform::Ref<platform::SpriteRenderer> timer;
    // The value drawn at the start (6, 7 or 8); 0 before the first frame.
    int startValue = 0;
    // The count now: so[count] is on show.
    int count = 0;

    void Start() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Task Countdown();
    void Show(int index);
};

}  // namespace shooting
