/*
 * Builds, combines and reads back rotations held as quaternions. Euler() multiplies three
 * single-axis turns, and eulerAngles() takes such a product apart again. The formulas assume unit
 * length and nothing here renormalises.
 */
#include "engine/core/Math.h"

namespace engine {

namespace {
constexpr float kDeg2Rad = math::PI / 180.0f;
constexpr float kRad2Deg = 180.0f / math::PI;

// The axis must have length 1. Half the angle goes in because rotating a vector applies the
// quaternion twice: 90 degrees about y gives (0, 0.707, 0, 0.707).
Quaternion AxisAngle(float ax, float ay, float az, float deg) {
    const float h = deg * kDeg2Rad * 0.5f;
    const float s = std::sin(h);
    return {ax * s, ay * s, az * s, std::cos(h)};
}
}  // namespace

Quaternion Quaternion::Euler(Vector3 deg) {
    // z first, then x, then y: q = qy * qx * qz
    return AxisAngle(0, 1, 0, deg.y) * AxisAngle(1, 0, 0, deg.x) * AxisAngle(0, 0, 1, deg.z);
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Computes t = 2 * (q x v), then v + w * t + q x t, which spares building a matrix.
Vector3 Quaternion::operator*(Vector3 v) const {
    const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): matrix of qy*qx*qz, read back as x, y, z in [0, 360).
    const float m12 = 2 * (y * z - w * x);
    // Rounding can push the sine just past 1, where asin would return NaN.
    float ex = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float ey, ez;
    if (std::fabs(m12) < 0.9999f) {
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
        // takes the whole turn: (90, 30, 10) reads back as about (90, 20, 0).
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        return d;
    };
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

}  // namespace engine
