#pragma once
// The launcher variants a level can ask for. The launcher (BallShooter, in shooting/)
// derives from BallShooterDefs so its code reads BallShooter::Type::Rotate; the level
// records keep the value in Attacks.shooterType.
#include <utility>

#include "platform/Registry.h"

namespace core {

struct BallShooterDefs {
    enum class Type : int {
        Rotate = 0,
        Up = 1,
        Down = 2,
        Left = 3,
        Right = 4,
    };
    static constexpr int kTypeCount = 5;
};

}  // namespace core

template <>
struct platform::EnumNames<core::BallShooterDefs::Type> {
    static constexpr bool defined = true;
    using T = core::BallShooterDefs::Type;
    static constexpr std::pair<const char*, T> values[] = {
        {"Rotate", T::Rotate}, {"Up", T::Up}, {"Down", T::Down}, {"Left", T::Left}, {"Right", T::Right},
    };
};
