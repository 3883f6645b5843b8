#pragma once
// One seedable random source. The mapping from raw bits to ranges is our own, so a seed
// gives the same numbers with every compiler and standard library.
#include <cstdint>

namespace platform {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }
    uint32_t NextU32();
    // Integer in [min, max); min when max <= min.
    int Range(int min, int max);
    // Float in [min, max], both ends inclusive.
    float Range(float min, float max);
    // Uniform in [0, 1].
    float Value();

private:
    uint64_t seed_ = 1;
    uint64_t s_[4] = {};
};

// Engine conventions, drawn from the running engine's source.
namespace Random {
int Range(int min, int max);
float Range(float min, float max);
float value();
}  // namespace Random

}  // namespace platform
