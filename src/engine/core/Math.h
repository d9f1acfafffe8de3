#pragma once
// Small value types shared by the engine and the game (vectors, colours,
// rotations) and the float helpers in `math`.
#include <algorithm>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

namespace math {
inline constexpr float PI = 3.14159265358979f;
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float SmoothStep01(float p) {
    p = Clamp01(p);
    return 3 * p * p - 2 * p * p * p;
}
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}
}  // namespace math

}  // namespace engine
