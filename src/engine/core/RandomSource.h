#pragma once
// Seedable random source. Integers: lower bound included, upper excluded.
// Floats: both bounds included.
#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint32_t seed = 12345) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    // min included, max excluded; returns min when max <= min.
    int Range(int min, int max);
    // Both ends included; bounds may come in either order.
    float Range(float min, float max);
    // In [0, 1], both ends included.
    float Value();

private:
    std::mt19937 gen_;
};

}  // namespace engine
