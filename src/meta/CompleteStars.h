#pragma once
// The level-end star row: the stars animator's clips light the won stars one after
// another through their events.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace meta {

class CompleteStars : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> stars;  // the lit stars, left to right

    void LightStar1() { Light(0); }
    void LightStar2() { Light(1); }
    void LightStar3() { Light(2); }
    int litCount() const;

    void Awake() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void Light(size_t i);
};

}  // namespace meta
