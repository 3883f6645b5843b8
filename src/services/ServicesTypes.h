#pragma once
// The services' component types and pictures, for content files.
namespace platform {
class ComponentRegistry;
}

namespace services {

void RegisterTypes(platform::ComponentRegistry& registry);
void RegisterPictures();
// Whether either adapter has a video on screen (it takes the whole screen, Back included).
bool RewardVideoOnScreen();

}  // namespace services
