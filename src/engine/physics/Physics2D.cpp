// Queries: the world's own and the game's static ones on the running engine's world.
#include "engine/physics/Physics2D.h"

#include <box2d/b2_distance.h>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// The running engine's world.
PhysicsWorld* currentWorld() {
    // Null while no engine is running. The static calls below then give an empty or default
    // answer, and the setters do nothing.
    Engine* e = Engine::currentOrNull();
    return e ? &e->module<PhysicsWorld>() : nullptr;
}

}  // namespace

// Hands out the cached list itself, which the next query for another point overwrites; a caller
// that keeps the hits has to copy them, as OverlapPointAll() does.
const std::vector<Collider2D*>& PhysicsWorld::Impl::pointHits(Vector2 point) {
    // Comes before the cache test, so that moves still waiting are counted in shapesVersion when
    // it is compared.
    owner->Sync();
    // The same point again with no shape moved since (every virus asks for the
    // frame's tap): the same answer.
    PointQuery& last = lastPointQuery;
    if (last.valid && last.point == point && last.version == shapesVersion && !world.IsLocked()) return last.hits;
    QueryAll q;
    b2AABB box;
    // A small box around the point only collects candidates; TestPoint below decides with the
    // exact shape.
    box.lowerBound = toB2(point) - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = toB2(point) + b2Vec2(1e-4f, 1e-4f);
    world.QueryAABB(&q, box);
    std::vector<Collider2D*>& out = last.hits;
    out.clear();
    for (b2Fixture* f : q.found) {
        Fixture* rec = recordOf(f);
        if (!rec || !f->TestPoint(toB2(point))) continue;
        // A collider made of several pieces can be hit through more than one of them but is listed
        // once.
        if (std::find(out.begin(), out.end(), rec->collider) == out.end()) out.push_back(rec->collider);
    }
    // An answer found while the solver holds the world locked is not kept for reuse.
    last.valid = !world.IsLocked();
    last.point = point;
    last.version = shapesVersion;
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vector2 point) { return impl_->pointHits(point); }

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point) {
    const std::vector<Collider2D*>& all = impl_->pointHits(point);
    // The first hit in the order the broadphase gave them, which says nothing about depth or
    // layer.
    return all.empty() ? nullptr : all.front();
}

Collider2D* PhysicsWorld::OverlapCircle(Vector2 center, float radius) {
    Sync();
    Impl::QueryAll q;
    b2AABB box;
    box.lowerBound = toB2(center) - b2Vec2(radius, radius);
    box.upperBound = toB2(center) + b2Vec2(radius, radius);
    impl_->world.QueryAABB(&q, box);
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    for (b2Fixture* f : q.found) {
        Fixture* rec = recordOf(f);
        if (!rec) continue;
        b2DistanceInput in;
        in.proxyA.Set(&circle, 0);
        in.proxyB.Set(f->GetShape(), 0);
        // The circle shape is centred on its own origin, so this transform alone puts it in place.
        in.transformA.Set(toB2(center), 0);
        in.transformB = f->GetBody()->GetTransform();
        // Takes both radii off the distance, down to 0. Two circles of radius 1 and 0.5 with
        // centres 1.4 apart give 0, a hit; 2 apart they give 0.5, a miss.
        in.useRadii = true;
        b2SimplexCache cache;
        // The cache has no initial values of its own; a count of 0 makes the distance search start
        // afresh.
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        // A little above 0, so that rounding does not lose a shape that just touches.
        if (out.distance <= 10 * b2_epsilon) return rec->collider;
    }
    return nullptr;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    auto* w = currentWorld();
    return w ? w->OverlapPoint(point) : nullptr;
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
    auto* w = currentWorld();
    return w ? w->OverlapPointAll(point) : std::vector<Collider2D*>{};
}
Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius) {
    auto* w = currentWorld();
    return w ? w->OverlapCircle(center, radius) : nullptr;
}
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* w = currentWorld()) w->IgnoreLayerCollision(a, b, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    auto* w = currentWorld();
    return w && w->GetIgnoreLayerCollision(a, b);
}
Vector2 Physics2D::gravity() {
    auto* w = currentWorld();
    return w ? w->gravity() : Vector2(0, -9.81f);
}
void Physics2D::setGravity(Vector2 g) {
    if (auto* w = currentWorld()) w->setGravity(g);
}

}  // namespace engine
