#pragma once
// The two chain counters a boss's life can follow instead of hits on its body. The chain
// keeps them and lowers them, boss or no boss; a counter boss sets its own to its lives when
// it is made and reads it every frame. They live as long as the process: only the next
// counter boss puts one back. Their values stay where the game's names put them,
// SphereController::a and Sphere::a; this is the one way in and out of both.
namespace chain {

class BossCounters {
public:
    enum class Counter {
        BlackRuns,  // runs exploded whose last ball is black and free of ice (SphereController::a)
        IceBalls,   // balls whose last ice layer broke (Sphere::a)
    };

    static int Get(Counter c);
    // A counter boss, when it is made.
    static void Set(Counter c, int lives);

    // The chain's side: the match check exploded a run ending in a black ball.
    static void BlackRunExploded();
    // A ball lost its last ice layer.
    static void LastIceBroken();
};

}  // namespace chain
