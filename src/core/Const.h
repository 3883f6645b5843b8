#pragma once
// Effect durations and the letters of a wave's ball list.
#include <array>
#include <string_view>

#include "core/SphereDefs.h"

namespace core {

struct Const {
    // Seconds.
    static constexpr float PAUSE_TIME = 5.0f;
    static constexpr float BACKWARD_TIME = 1.3f;
    static constexpr float BACKWARD_TIME_ADS = 5.0f;

    // Parallel tables: token ballTypeStrings[k] in a listBalls text stands for ballTypes[k].
    static constexpr std::array<std::string_view, 9> ballTypeStrings = {"1", "2", "3", "4", "5", "h", "b", "g", "a"};
    static constexpr std::array<SphereDefs::Type, 9> ballTypes = {
        SphereDefs::Type::Sphere1, SphereDefs::Type::Sphere2, SphereDefs::Type::Sphere3,
        SphereDefs::Type::Sphere4, SphereDefs::Type::Sphere5, SphereDefs::Type::Hidden,
        SphereDefs::Type::Black,   SphereDefs::Type::Ghost,   SphereDefs::Type::BombTime,
    };
};

}  // namespace core
