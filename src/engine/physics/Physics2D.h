#pragma once
// 2D physics: rigid bodies, colliders and contact callbacks. The solver is
// Box2D, kept out of sight behind PhysicsWorld; one world unit is one metre.
// The component headers come along, so game code needs this one include.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// World-wide queries and settings (the running engine's physics world).
class Physics2D {
public:
    // An active, enabled collider containing the point, or none.
    static Collider2D* OverlapPoint(Vector2 point);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    static Collider2D* OverlapCircle(Vector2 center, float radius);
    // Layers 0..31 of GameObject::layer().
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static Vector2 gravity();
    static void setGravity(Vector2 g);
};

}  // namespace engine
