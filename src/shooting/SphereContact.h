#pragma once
// What happens when another trigger enters a marble's collider: a shot meeting a chain,
// two chain segments meeting, a joining shot finding its neighbours.
namespace platform {
class Collider;
}
namespace chain {
class Sphere;
}

namespace shooting {

class SphereContact {
public:
    // Runs on the marble whose collider was entered; the engine calls it for both sides.
    static void OnEnter(chain::Sphere& self, platform::Collider& other);
    static void OnExit(chain::Sphere& self, platform::Collider& other);

    // The front-or-rear choice of an inserted shot: true for the place ahead of the hit ball.
    static bool ChooseFront(float dA, float dB, float aA, float aB);

private:
    static void ShotMeetsChain(chain::Sphere& shot, chain::Sphere& other);
    static void Insert(chain::Sphere& shot, chain::Sphere& other);
    // Special shots and special chain balls.
    static void BombShot(chain::Sphere& shot, chain::Sphere& target);
    static void FireShot(chain::Sphere& shot, chain::Sphere& target);
    static void UltimateShot(chain::Sphere& shot, chain::Sphere& target);
    static void ColorShot(chain::Sphere& shot, chain::Sphere& target);
    static void GhostHit(chain::Sphere& shot, chain::Sphere& target);
    static void TimeBombHit(chain::Sphere& shot, chain::Sphere& target);
    // A ball removed from the very front with only a pusher behind it takes the pusher along.
    static void TakeLonePusherAlong(chain::Sphere& target);
    static void SegmentMeetsSegment(chain::Sphere& self, chain::Sphere& other);
    static void JoiningMeetsNeighbour(chain::Sphere& self, chain::Sphere& other);
};

}  // namespace shooting
