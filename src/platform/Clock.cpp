#include <chrono>
#include <ctime>

#include "platform/Backend.h"
#include "platform/Engine.h"

namespace platform {

double Backend::LocalWallClock() const {
    using namespace std::chrono;
    double utc = duration<double>(system_clock::now().time_since_epoch()).count();
    std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&t, &local);
    // The local clock reads UTC shifted by the zone's offset (daylight saving included).
    return utc + static_cast<double>(local.tm_gmtoff);
}

namespace Clock {
double LocalNow() { return Engine::Get().backend().LocalWallClock(); }
}  // namespace Clock

}  // namespace platform
