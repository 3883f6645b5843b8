/*
 * After the base click handling, sends the named message to the target or its own object, and logs
 * when nothing handles it.
 */
#include "meta/ButtonMessage.h"

#include "platform/Engine.h"

namespace meta {

void ButtonMessage::OnClick() {
    MyButton::OnClick();
    platform::GameObject* to = target ? target.get() : &gameObject();
    if (!to || method.empty()) return;
    if (!to->SendMessage(method))
        engine().log().Write(platform::LogLevel::Warning, "\"" + name() + "\": nothing handles \"" + method + "\"");
}

}  // namespace meta
