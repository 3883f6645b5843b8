#pragma once
// The board boundary: a fired marble that leaves it is removed and its flight closed, so
// the launcher can fire again. Chain marbles crossing it are none of its business.
#include "platform/GameObject.h"

namespace shooting {

class Bound : public platform::Component {
public:
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace shooting
