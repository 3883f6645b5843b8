#pragma once
// Every score the game gives, in one table: the chain, the level driver and the bosses all
// pay from here, so a designer tunes points in one place.
#include <array>

namespace core {

struct Scores {
    // A run of n marbles (iced ones included).
    static constexpr int RUN_FACTOR = 13;
    static constexpr int Run(int n) { return RUN_FACTOR * n * (n + 1); }
    // A pusher left with nothing in front of it to push.
    static constexpr int LONE_PUSHER = 10000;
    // Each compliment along the rest of a cleared path.
    static constexpr int PATH_CLEAR = 1000;
    // A boss's death: counted in the result, then taken off the running score.
    static constexpr int BOSS_DEATH = 20000;
    // Streak bonus by step: entry s - 2 for a streak of s; the last holds for longer ones.
    static constexpr std::array<int, 5> STREAK = {1000, 2000, 5000, 10000, 20000};
    // The ultimate meter's charge for each streak step of 2 or more.
    static constexpr int STREAK_CHARGE = 100;
};

}  // namespace core
