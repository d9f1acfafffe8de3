#pragma once
// A transform's map from its local space to the world, worked out as the world painter
// paints it: whatever places a sprite for it (a flock) puts it bit for bit where its
// transform would.
#include "engine/core/Transform.h"

namespace engine {

// A transform's map from its local space to the world, rows x, y, z: the three local axes,
// then the origin. Made once per renderer, in one walk up its parents.
struct Affine {
    float m[3][4];
};

inline Affine LocalOf(const Transform& t) {
    const Vector3 p = t.localPosition(), s = t.localScale();
    const Quaternion q = t.localRotation();
    if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1) return {{{s.x, 0, 0, p.x}, {0, s.y, 0, p.y}, {0, 0, s.z, p.z}}};
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{(1 - 2 * (y * y + z * z)) * s.x, 2 * (x * y - z * w) * s.y, 2 * (x * z + y * w) * s.z, p.x},
             {2 * (x * y + z * w) * s.x, (1 - 2 * (x * x + z * z)) * s.y, 2 * (y * z - x * w) * s.z, p.y},
             {2 * (x * z - y * w) * s.x, 2 * (y * z + x * w) * s.y, (1 - 2 * (x * x + y * y)) * s.z, p.z}}};
}

inline Affine Then(const Affine& parent, const Affine& local) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            float v = parent.m[i][0] * local.m[0][j] + parent.m[i][1] * local.m[1][j] + parent.m[i][2] * local.m[2][j];
            if (j == 3) v += parent.m[i][3];
            r.m[i][j] = v;
        }
    return r;
}

inline Affine WorldOf(const Transform& t) {
    const Affine local = LocalOf(t);
    return t.parent() ? Then(WorldOf(*t.parent()), local) : local;
}

}  // namespace engine
