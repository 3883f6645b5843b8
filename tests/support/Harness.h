#pragma once
// What every engine test needs: the fixed frame step, a game engine started the same way
// each time, and a tolerance check for vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "app/Runner.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Math.h"

namespace support {

constexpr float kDt = 1.0f / 60.0f;

// Frames in `seconds` of game time, to the nearest frame (0.05 s is 3 frames, not 2).
inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

inline void StepFrames(platform::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
}

inline void StepSeconds(platform::Engine& engine, float seconds) { StepFrames(engine, Frames(seconds)); }

// The shipped content, a fixed seed and a quiet log: what most game tests run with.
inline platform::EngineConfig GameConfig(uint64_t seed = 1) {
    return {.contentDir = MARBLECHAIN_CONTENT_DIR, .seed = seed, .echoLog = false};
}

// Every game component registered and the content loaded, for an engine the test holds itself.
inline void StartGame(platform::Engine& engine) {
    app::RegisterGameTypes(engine.registry());
    engine.content().Load();
}

// An engine over the shipped content (or `config`'s), started as StartGame does.
inline std::unique_ptr<platform::Engine> StartGameEngine(platform::EngineConfig config = GameConfig()) {
    auto engine = std::make_unique<platform::Engine>(std::move(config));
    StartGame(*engine);
    return engine;
}

// Component by component, so a failure says which one is off.
inline ::testing::AssertionResult Near(platform::Vector3 got, platform::Vector3 want, float tolerance = 1e-4f) {
    float dx = std::fabs(got.x - want.x), dy = std::fabs(got.y - want.y), dz = std::fabs(got.z - want.z);
    if (dx <= tolerance && dy <= tolerance && dz <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ") within "
                                         << tolerance;
}

inline ::testing::AssertionResult Near(platform::Vector2 got, platform::Vector2 want, float tolerance = 1e-4f) {
    return Near(platform::Vector3{got.x, got.y, 0}, platform::Vector3{want.x, want.y, 0}, tolerance);
}

}  // namespace support
