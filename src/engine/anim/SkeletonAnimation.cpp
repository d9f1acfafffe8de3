/*
 * Turns a posed skeleton into quads, one for each slot with a visible attachment. The attachment's
 * rectangle is rotated and shifted in its bone's space, then carried on by the bone's matrix and
 * world position. Quads are appended in slot order, which is the drawing order.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <cmath>

namespace engine {

namespace {
Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void SkeletonAnimation::AppendMesh(Color material, std::vector<MeshQuad>& out) {
    Skeleton* sk = skeleton();
    if (!sk) return;
    const Color tint = mul(sk->color, material);
    const auto& bones = sk->bones();
    const auto& slots = sk->slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const Attachment* att = sk->GetAttachment(static_cast<int>(i));
        if (!att || att->width <= 0 || att->height <= 0) continue;
        const Bone& bone = bones[static_cast<size_t>(slots[i].data->bone)];
        const float rad = att->rotation * math::PI / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad), hw = att->width / 2, hh = att->height / 2;
        auto corner = [&](float x, float y) {
            const float ax = att->x + x * cs - y * sn, ay = att->y + x * sn + y * cs;
            return Vector2(bone.a * ax + bone.b * ay + bone.worldX, bone.c * ax + bone.d * ay + bone.worldY);
        };
        // Corners go round the rectangle from (-hw, hh); a 2 by 1 attachment starts at (-1, 0.5).
        // A sprite without a texture is passed as null.
        MeshQuad q{{corner(-hw, hh), corner(hw, hh), corner(hw, -hh), corner(-hw, -hh)},
                   att->sprite && att->sprite->texture ? att->sprite.get() : nullptr,
                   mul(mul(tint, slots[i].color), att->color)};
        out.push_back(q);
    }
}

}  // namespace engine
