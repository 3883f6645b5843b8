/*
 * Expands a 64-bit seed into four state words, then steps them once per draw. Integer and float
 * results each consume one 32-bit draw, so the order of calls decides what each caller gets. The
 * free functions share the engine's single source.
 */
#include "platform/Random.h"

#include "platform/Engine.h"

namespace platform {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // SplitMix advances x by reference, so the four words differ and cannot all be zero, a state
    // the generator would never leave.
    for (auto& s : s_) s = SplitMix(x);
}

// xoshiro256**
uint32_t RandomSource::NextU32() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below.
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return static_cast<uint32_t>(result >> 32);
}

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, since max - min can overflow int. For 3 to 7 the span is 4, and a draw of
    // 0x80000000 gives 3 + 2 = 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift keeps the mapping the same on every platform.
    uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(r));
}

float RandomSource::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

namespace Random {
int Range(int min, int max) { return Engine::Get().random().Range(min, max); }
float Range(float min, float max) { return Engine::Get().random().Range(min, max); }
float value() { return Engine::Get().random().Value(); }
}  // namespace Random

}  // namespace platform
