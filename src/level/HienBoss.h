#pragma once
// Delayed appearances: an object of the scene that shows up some time into the level.
// HienBoss2 also takes it away again, and only shows it at all when the ruby chest may
// appear in this level.
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace level {

class HienBoss : public platform::Component {
public:
    platform::Ref<platform::GameObject> boss;
    float timeL = 0;

    void Start() override;
};

class HienBoss2 : public platform::Component {
public:
    platform::Ref<platform::GameObject> boss;
    float timeHide = 0;
    float timeL = 0;

    void Start() override;
};

}  // namespace level
