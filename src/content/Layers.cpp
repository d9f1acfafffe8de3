/*
 * Turns a short list of touching layer pairs into the physics engine's ignore flags.
 */
#include "content/Layers.h"

#include <utility>

#include "engine/physics/Physics2D.h"

namespace Quellora::content {

void SetUpCollisionMatrix() {
    constexpr std::pair<int, int> kTouching[] = {
        {kLayerVirus, kLayerWall},   {kLayerVirus, kLayerFloor}, {kLayerVirus, kLayerPlayer},
        {kLayerVirus, kLayerBlade},  {kLayerPiece, kLayerFloor}, {kLayerEffect, kLayerFloor},
        {kLayerShield, kLayerBlade},
    };
    constexpr int kOurs[] = {kLayerVirus, kLayerWall,  kLayerFloor,  kLayerPlayer,
                             kLayerBlade, kLayerPiece, kLayerEffect, kLayerShield};
    // Matches a pair either way round, so each needs listing only once.
    auto touching = [&](int a, int b) {
        for (auto [x, y] : kTouching)
            if ((x == a && y == b) || (x == b && y == a)) return true;
        return false;
    };
    // Pairs not listed are switched off, virus with virus included. Layers outside kOurs keep
    // their settings among themselves.
    for (int a : kOurs)
        for (int b = 0; b < 32; ++b) engine::Physics2D::IgnoreLayerCollision(a, b, !touching(a, b));
}

}  // namespace Quellora::content
