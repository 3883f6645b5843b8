#pragma once
// The chain of one path: sets up the board, sends a trace runner along the path, spawns
// the level's waves at the path entry one ball-spacing apart, moves the balls front to
// back every frame, keeps the colour census of the board, takes in shots, explodes runs
// and closes the gaps, and runs the chain-wide pause and backward roll.
#include <optional>
#include <vector>

#include "core/GameState.h"
#include "core/LevelRecords.h"
#include "core/SphereDefs.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace platform {
class ComponentRegistry;
}

namespace chain {

class Sphere;

class SphereController : public platform::Component, public platform::Singleton<SphereController> {
public:
    using Vector3 = platform::Vector3;
    using Type = core::SphereDefs::Type;

    // The level record as published for the process-wide colour draws. Written by the level
    // driver (MainController::StartLevel) before it makes the controllers; read only by
    // NumColours, GetNormalRandom and Spawn(type), which the launcher and the shot contacts
    // call with no controller at hand. A controller plays its own `level`.
    static inline core::Attacks attacks;
    // The controller created last.
    using platform::Singleton<SphereController>::instance;
    // The colour census: how many chain balls show each normal colour on the board.
    static inline std::vector<core::SphereType> currentTypes;
    // State of the random colour generator.
    static inline int lastSphere = 0;
    static inline int sameSpheres = 0;
    // When the current wave was taken up (shared by both paths).
    static inline float beginDelayTime = 0;
    // Chain-wide pause and backward effect.
    static inline bool isPausing = false;
    static inline float endPausedTime = 0;
    static inline float endBackwardingTime = 0;
    // Black runs a boss level waits for: a counter boss sets it when it is made, the match
    // check lowers it, the boss reads it every frame; all through BossCounters.
    static inline int a = 0;

    SphereController() = default;  // from content, or a bare chain in a test: an empty level
    // The chain of path `index` of `level`.
    SphereController(core::Attacks level, int index);

    core::Attacks level;                         // the level this chain plays, given when it is made
    std::vector<platform::Ref<Sphere>> spheres;  // front (nearest the hole) to back
    int index = 0;                               // path index
    float endSlowDownTime = 0;                   // when the current wave's roll-in ends
    std::vector<platform::Ref<Sphere>> listPushers;
    std::vector<platform::Ref<Sphere>> listMultiColors;
    float defaultSpeed = 0;
    bool completeSpawning = false;
    std::vector<platform::Ref<Sphere>> lateUpdateSpheres;  // joins completing this frame

    // The waypoints of this controller's path; empty without a path set.
    const std::vector<Vector3>& waypoints() const;
    std::optional<Vector3> GetPosition(Vector3 marker, int pathMarker, int side, float distance, int& pathIndex) const;
    // Straight distance from the entry to the last ball; the list must not be empty.
    float DistanceToLast() const;
    // Path length left before the first ball, to two decimals; the list must not be empty.
    float KhoangCachLo() const;

    // A chain ball at the path entry, a head or following the last ball.
    Sphere* Spawn(bool isLeader, std::optional<Type> type = std::nullopt);
    // A free ball of the given kind, or of a colour present on the board.
    static Sphere* Spawn(std::optional<Type> type);
    static Sphere* SpawnRandom();
    static int GetNormalRandom();
    // Colours in play in this level (Attacks.numColors, at most the scene's colour templates).
    static int NumColours();
    static void Add2ListTypes(Type t);
    static void RemoveFromListTypes(Type t);
    static void ChangeSphereType(Sphere& ball, Type t);
    // Up to num distinct values drawn from arr, each removed from it.
    static std::vector<int> GetRandomValues(std::vector<int>& arr, int num);
    float GetSlowDownTime() const;
    void OnSphereDestroyed(Sphere& ball);

    // --- joining, matching and closing gaps ---
    // Puts a joining ball into the list at index and counts its colour.
    void Insert(Sphere& sphere, int index);
    // Explodes the run through sphere when it has at least minForExploding balls.
    void OnListSpheresChanged(Sphere& sphere, int minForExploding);
    // Every segment tail decides: roll back to close the gap, or stop and wait.
    void ArrangeSpheres(bool isExploding);
    // Explodes such a pusher and scores the bonus.
    static void ClearLonePusher(Sphere& pusher);
    // Opens a Reversing entry that the rolling part holds until it stops, turns, merges or
    // is gone; a delayed roll-back that cannot start closes it at once.
    void Reverse(Sphere& sphere, bool isExploding);
    // Rolls the segment of sphere back; its balls share `entry`.
    void DoReverse(Sphere& sphere, core::GameState::SharedEntry entry = {});
    // Stops the segment of sphere; a roll-back it was in is over for it.
    void Stop(Sphere& sphere);
    static void RevealHiddenSphere(Sphere* sphere);
    // Gives a ball the look (and colour-blind mark) of an ordinary colour.
    static void SetColourLook(Sphere& sphere, int colour);
    // Special shots: the bomb flags the touched ball and two on each side to explode as one
    // group; fire removes the touched ball's kind from its whole segment.
    // closesFlight: a bomb shot's Flying entry is closed with the burst on the next frame;
    // a falling rain bomb has none to close.
    void OnBombTouchSphere(Sphere& sphere, bool closesFlight = true);
    void OnFireTouchSphere(Sphere& sphere);
    static void BreakIceSphere(Sphere* sphere);
    // --- chain-wide timed effects, across every chain of the level ---
    // Freezes heads at the level speed for a while.
    static void Pause();
    // Rolls heads at the level speed backwards for a while; the continue offer's variant
    // lasts longer, leaves a pause in force and puts the level back into play.
    static void Backward();
    static void BackwardAds();
    // Ends the backward roll of this chain's heads.
    void EndBackwarding();

    // The 1000-point compliments along the rest of a cleared path.
    void GiveComplimentOnComplete(Sphere& lastExpodeSphere);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    void SetUpBoard();
    platform::Task SpawnSequence();
    platform::Task SpawnRandomWave(core::Attack wave);
    platform::Task SpawnListedWave(core::Attack wave);
    platform::Task ComplimentSequence(std::vector<Vector3> positions);
    void Subscribe(Sphere& sphere);
};

}  // namespace chain
