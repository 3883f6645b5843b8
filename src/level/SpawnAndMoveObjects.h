#pragma once
// Small objects flown along a path one after another: streak bonuses to the score and
// the ultimate meter, coins to the purse. Each flyer removes itself when it arrives.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Task.h"
#include "platform/Tween.h"

namespace level {

// The end of a coin's flight.
class Coin : public platform::Component {
public:
    void OnMoveComplete();
};

// The end of any other flyer's flight.
class OnComplete : public platform::Component {
public:
    void OnMoveComplete();
};

class SpawnAndMoveObjects : public platform::Component {
public:
    platform::TemplateRef flyerTemplate;
    int quality = 5;     // flyers per flight
    float gapTime = 0.05f;
    // speed (units per second), ease and loop of every flyer's tween.
    platform::TweenArgs tweenArgs{.speed = 0.7f};
    // Used when no waypoints were set.
    std::vector<platform::Ref<platform::GameObject>> path;
    std::vector<platform::Vector3> waypoints;
    // What content wrote under "tweenArgs": {"speed", "easeType", "loopType"}; read into
    // tweenArgs when the component wakes.
    nlohmann::json tweenArgsContent;

    void SetWaypoints(std::vector<platform::Vector3> points) { waypoints = std::move(points); }
    // The points are taken now, so a later SetWaypoints does not bend a flight under way.
    platform::Task DoTask();

    void Awake() override;
    void DumpState(nlohmann::json& out) const override;

    // Reads the content form of tweenArgs; false with a message on a bad entry.
    static bool ReadTweenArgs(const nlohmann::json& j, platform::TweenArgs& args, std::string& why);

private:
    platform::Task Fly(std::vector<platform::Vector3> points);
    int flightsStarted_ = 0;
};

}  // namespace level
