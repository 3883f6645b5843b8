#pragma once
// The marble's kinds, statuses and constants. They live here, below the chain, so the
// level records and the loader can name them; chain's Sphere derives from SphereDefs,
// so game code reads Sphere::Type::Sphere1 and Sphere::RADIUS once that class exists.
// Until then, code in core writes SphereDefs::Type::Sphere1.
#include <utility>

#include "platform/Registry.h"

namespace core {

// Normal colours a level may use: Sphere1 .. Sphere5.
inline constexpr int kMaxColors = 5;

struct SphereDefs {
    // The numeric values index colour tables and ball templates; never renumber.
    enum class Type : int {
        Sphere1 = 0,
        Sphere2 = 1,
        Sphere3 = 2,
        Sphere4 = 3,
        Sphere5 = 4,
        Pusher = 5,
        MultiColor = 6,
        Bomb = 7,
        WillExplode = 8,
        Trace = 9,
        Color = 10,
        Hidden = 11,
        Black = 12,
        Fire = 13,
        Ultimate = 14,
        Ghost = 15,
        Thunder = 16,
        BombTime = 17,
    };
    enum class Status : int {
        Preparing = 0,
        Joining = 1,
        Moving = 2,
        Flying = 3,
        Exploding = 4,
        Destroyed = 5,
    };

    static constexpr float RADIUS = 0.26f;
    // Touching chain balls lie SPACING apart along the path; ROOM at the entry fits one more.
    static constexpr float SPACING = 2 * RADIUS;
    static constexpr float ROOM = 4 * RADIUS;
    // The shortest run that explodes at a join or where two segments meet.
    static constexpr int MIN_RUN = 3;
    // Speeds in world units per second.
    static constexpr float FLYING_SPEED = 12.0f;
    static constexpr float REVERSE_SPEED = 5.0f;
    static constexpr float BACKWARD_SPEED = 2.5f;
    static constexpr float PUSH_SPEED = 3.5f;
    static constexpr float REPLACE_SPEED = 3.4f;
    // Seconds.
    static constexpr float JOIN_TIME = 0.06f;
    static constexpr float SLOWDOWN_TIME_LONG = 5.0f;
    static constexpr float SLOWDOWN_TIME_SHORT = 3.0f;

    static constexpr bool IsNormal(Type t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) <= 4; }
};

const char* ToString(SphereDefs::Type t);
const char* ToString(SphereDefs::Status s);

}  // namespace core

template <>
struct platform::EnumNames<core::SphereDefs::Type> {
    static constexpr bool defined = true;
    using T = core::SphereDefs::Type;
    static constexpr std::pair<const char*, T> values[] = {
        {"Sphere1", T::Sphere1},     {"Sphere2", T::Sphere2}, {"Sphere3", T::Sphere3},   {"Sphere4", T::Sphere4},
        {"Sphere5", T::Sphere5},     {"Pusher", T::Pusher},   {"MultiColor", T::MultiColor}, {"Bomb", T::Bomb},
        {"WillExplode", T::WillExplode}, {"Trace", T::Trace}, {"Color", T::Color},       {"Hidden", T::Hidden},
        {"Black", T::Black},         {"Fire", T::Fire},       {"Ultimate", T::Ultimate}, {"Ghost", T::Ghost},
        {"Thunder", T::Thunder},     {"BombTime", T::BombTime},
    };
};

template <>
struct platform::EnumNames<core::SphereDefs::Status> {
    static constexpr bool defined = true;
    using S = core::SphereDefs::Status;
    static constexpr std::pair<const char*, S> values[] = {
        {"Preparing", S::Preparing}, {"Joining", S::Joining},     {"Moving", S::Moving},
        {"Flying", S::Flying},       {"Exploding", S::Exploding}, {"Destroyed", S::Destroyed},
    };
};
