#pragma once
#include "engine/core/Vector3.h"

namespace engine {

// Rotation as a unit quaternion; Euler angles in degrees, applied z, then x, then y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion Identity() { return {}; }
    static Quaternion Euler(Vector3 deg);
    Vector3 eulerAngles() const;
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
};

}  // namespace engine
