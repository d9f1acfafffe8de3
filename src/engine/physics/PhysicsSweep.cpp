/*
 * Finds the colliders a sweeping body touched along its whole way since the last sweep, including
 * those it passed right through. EndFrame calls sweep after its sync, and only afterwards resets
 * the path and start point that sweep reads. The way becomes a line of points, and sweptHits tests
 * each part of the body's swept colliders along every leg. Hits that were not touched at the end
 * of the last sweep are queued in sweptEvents, which AfterPhysicsStep delivers.
 */
#include <box2d/b2_distance.h>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Colliders touched by the piece moved along a -> b (pure translation at `angle`).
void PhysicsWorld::Impl::sweptHits(const Fixture& self, const b2Shape* shape, Vector2 a, Vector2 b, float angle,
                                   std::vector<Fixture*>& hits) {
    std::vector<b2Vec2> local;
    float radius = shape->m_radius;
    if (shape->GetType() == b2Shape::e_circle) {
        local.push_back(static_cast<const b2CircleShape*>(shape)->m_p);
    } else if (shape->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < poly->m_count; ++i) local.push_back(poly->m_vertices[i]);
    } else {
        return;
    }
    const bool moved = a != b;
    std::vector<b2Vec2> verts;
    b2Transform xa(toB2(a), b2Rot(angle)), xb(toB2(b), b2Rot(angle));
    for (auto v : local) verts.push_back(b2Mul(xa, v));
    if (moved)
        for (auto v : local) verts.push_back(b2Mul(xb, v));  // the hull of both ends is the swept shape
    b2AABB box;
    box.lowerBound = box.upperBound = verts.front();
    for (auto v : verts) {
        box.lowerBound = b2Min(box.lowerBound, v);
        box.upperBound = b2Max(box.upperBound, v);
    }
    const b2Vec2 pad(radius + b2_linearSlop, radius + b2_linearSlop);
    box.lowerBound -= pad;
    box.upperBound += pad;
    QueryAll q;
    world.QueryAABB(&q, box);
    // Filled by hand because the points of both ends can exceed one polygon's limit: 8 corners
    // give 16. The proxy only points at verts, which must stay unchanged while it is used.
    b2DistanceProxy proxyA;
    proxyA.m_vertices = verts.data();
    proxyA.m_count = static_cast<int32>(verts.size());
    proxyA.m_radius = radius;
    for (b2Fixture* other : q.found) {
        Fixture* rec = recordOf(other);
        if (!rec || rec == &self || rec->body == self.body || rec->swept()) continue;
        if (!layersCollide(self.layer, rec->layer)) continue;
        // A collider made of several parts, or met on several legs, is listed once.
        if (std::find(hits.begin(), hits.end(), rec) != hits.end()) continue;
        b2DistanceInput in;
        in.proxyA = proxyA;
        in.proxyB.Set(other->GetShape(), 0);
        // The swept points are already in world space; only the other shape still needs its body's
        // transform.
        in.transformA.SetIdentity();
        in.transformB = other->GetBody()->GetTransform();
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        // With radii counted, overlap gives distance 0. A circle of radius 0.5 swept from (0, 0)
        // to (4, 0) hits one of radius 0.2 at (2, 0.6), as 0.6 is less than 0.7, though neither
        // end touches it.
        if (out.distance <= 10 * b2_epsilon) hits.push_back(rec);
    }
}

void PhysicsWorld::Impl::sweep(Body& body) {
    std::vector<Vector2> pts{body.lastSweepPos};
    for (auto p : body.path)
        if (p != pts.back()) pts.push_back(p);
    const Vector2 end = frameEnd(body);
    if (end != pts.back()) pts.push_back(end);
    const float angle = body.b->GetAngle();
    sweepHolders.compact();
    // Its own colliders only, in the order they were made.
    std::vector<Fixture*> own(body.attached);
    std::sort(own.begin(), own.end(), [](const Fixture* a, const Fixture* b) { return a->serial < b->serial; });
    for (Fixture* fp : own) {
        Fixture& f = *fp;
        if (!f.swept()) continue;
        std::vector<Fixture*> hits, atEnd;
        for (b2Fixture* part : f.parts) {
            // A body that stood still has no legs, but something may have moved into it.
            if (pts.size() == 1) sweptHits(f, part->GetShape(), pts[0], pts[0], angle, hits);
            for (size_t i = 0; i + 1 < pts.size(); ++i) sweptHits(f, part->GetShape(), pts[i], pts[i + 1], angle, hits);
            sweptHits(f, part->GetShape(), end, end, angle, atEnd);
        }
        for (Fixture* h : hits) {
            const bool already = std::any_of(f.sweepTouching.begin(), f.sweepTouching.end(),
                                             [&](const Ref<Collider2D>& r) { return r.get() == h->collider; });
            if (!already) sweptEvents.push_back({f.collider, h->collider, true});
        }
        // Only what is touched at the end is remembered. A collider crossed and left behind is
        // reported again when next crossed, while one the body rests in stays silent.
        f.sweepTouching.clear();
        for (Fixture* h : atEnd) f.sweepTouching.emplace_back(h->collider);
        // Keeps sweepHolders to the fixtures that remember a touch, which colliderDisabled goes
        // through to drop a collider.
        if (f.sweepTouching.empty())
            sweepHolders.erase(&f);
        else if (!sweepHolders.contains(&f))
            sweepHolders.push(&f);
    }
}

}  // namespace engine
