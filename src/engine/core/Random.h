#pragma once
// The running engine's random source, for game code.
#include <cstdint>

#include "engine/core/RandomSource.h"

namespace engine {

// Reads the running engine's source.
class Random {
public:
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value();
    static void InitState(uint32_t seed);
};

}  // namespace engine
