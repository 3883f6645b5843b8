/*
 * Makes yes quit the application, set after the base Start has run.
 */
#include "meta/QuitGameDialog.h"

#include "platform/Backend.h"

namespace meta {

void QuitGameDialog::Start() {
    YesNoDialog::Start();
    onYesClick = [] { platform::Application::Quit(); };
}

}  // namespace meta
