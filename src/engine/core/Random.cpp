/*
 * Turns the generator's 32-bit draws into bounded integers and floats. The static Random calls
 * forward to the current engine's source, so they advance the same sequence as its other users.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because the distance between two ints can exceed the int range.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps the draw exactly uniform.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 10 the limit is 4294967290: the top six values are drawn again, since they
    // would favour the results 0 to 5.
    uint64_t v;
    do {
        v = gen_();
    } while (v >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

// Dividing by 2^32 - 1 lets the largest draw give exactly 1.
float RandomSource::Value() { return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0); }

float RandomSource::Range(float min, float max) {
    const float t = Value();
    const float v = min + (max - min) * t;
    // Guard the rounding at the ends so the result never leaves [lo, hi].
    const float lo = std::min(min, max), hi = std::max(min, max);
    return std::clamp(v, lo, hi);
}

int Random::Range(int min, int max) { return Engine::current().random().Range(min, max); }
float Random::Range(float min, float max) { return Engine::current().random().Range(min, max); }
float Random::Value() { return Engine::current().random().Value(); }
void Random::InitState(uint32_t seed) { Engine::current().random().Seed(seed); }

}  // namespace engine
