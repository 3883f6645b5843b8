#pragma once
// One path's authored nodes, in board coordinates. A path-set object carries one of
// these per path, in path order, next to its Paths component.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace chain {

class PathNodes : public platform::Component {
public:
    std::vector<platform::Vector3> nodes;
};

}  // namespace chain
