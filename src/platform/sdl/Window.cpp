#include "platform/Loop.h"

namespace platform {

bool RunWindow(Engine&, const LoopHooks&, std::string& error) {
    error = "the window backend is not built yet; run with --headless";
    return false;
}

}  // namespace platform
