#pragma once
// A burst of small sparks thrown from the object's position, worked out in code: each spark's
// flight is a closed formula of its age, so a burst costs no objects and no per-frame state
// beyond its clock. The clock is play time: a burst stands while a dialog holds the level.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Visual.h"

namespace platform {

class ParticleBurst : public Renderer {
public:
    std::string sprite = "glow";
    int count = 12;
    Vector2 speed{2.0f, 4.0f};     // world units a second, least and most
    Vector2 life{0.3f, 0.5f};      // seconds, least and most
    Vector2 size{0.22f, 0.05f};    // world units across at birth and at death
    float gravity = 0;             // world units a second squared, downwards
    float drag = 3.0f;             // speed lost: v(t) = v0 * exp(-drag * t)
    // Spark colours, picked in turn; `color` alone when empty.
    std::vector<Color> colors;
    // Added to the object's id to seed the sparks: the same run throws the same sparks,
    // and the game's own random source is left alone.
    int seed = 0;

    // Seconds of play time since the burst began.
    float age() const { return age_; }
    // Sparks still in flight.
    int liveCount() const;
    bool finished() const { return started_ && liveCount() == 0; }
    // Where spark i is at `age` seconds, relative to the start (world units).
    Vector2 Offset(size_t i, float age) const;

    void Start() override;
    void Update() override;
    void Draw(DrawList& list) override;
    void DumpState(nlohmann::json& out) const override;

private:
    struct Spark {
        Vector2 velocity;
        float life;
        float spin;
        Color color;
    };
    void Throw();
    std::vector<Spark> sparks_;
    float age_ = 0;
    bool started_ = false;
};

}  // namespace platform
