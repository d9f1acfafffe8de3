// Colliders' shapes on their bodies: found again, rebuilt or reshaped only when
// their object, their body or their settings changed.
#include "engine/physics/ConvexPieces.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using detail::convexPieces;
using detail::rotate;
using detail::usablePolygon;

namespace {

// Structure means the same number of pieces, each of the same kind with as many points; shapes can
// be edited in place only then. The return value adds that positions and radii agree within 1e-6,
// with distances compared squared against eps * eps to spare the square root.
bool samePieces(const std::vector<Piece>& a, const std::vector<Piece>& b, bool& sameStructure) {
    sameStructure = a.size() == b.size();
    if (!sameStructure) return false;
    bool same = true;
    constexpr float eps = 1e-6f;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].circle != b[i].circle || a[i].points.size() != b[i].points.size()) {
            sameStructure = false;
            return false;
        }
        if (std::fabs(a[i].radius - b[i].radius) > eps || (a[i].center - b[i].center).sqrMagnitude() > eps * eps)
            same = false;
        for (size_t j = 0; j < a[i].points.size(); ++j)
            if ((a[i].points[j] - b[i].points[j]).sqrMagnitude() > eps * eps) same = false;
    }
    return same;
}

// The shape must already be of the piece's kind, since the casts check nothing. Polygon points
// past Box2D's limit are left out, and Set works out normals and centroid again.
void setShape(b2Shape* shape, const Piece& p) {
    if (p.circle) {
        auto* c = static_cast<b2CircleShape*>(shape);
        c->m_p = toB2(p.center);
        c->m_radius = p.radius;
    } else {
        b2Vec2 v[b2_maxPolygonVertices];
        const size_t n = std::min(p.points.size(), static_cast<size_t>(b2_maxPolygonVertices));
        for (size_t i = 0; i < n; ++i) v[i] = toB2(p.points[i]);
        static_cast<b2PolygonShape*>(shape)->Set(v, static_cast<int32>(n));
    }
}

}  // namespace

// Points go to world space through the collider's transform, then the body's position is taken off
// and its angle undone. With the body at (3, 0) turned 90 degrees, a world point (3, 2) becomes
// (0, 2) and then (2, 0). The list can come out empty, and the collider then has no parts.
void PhysicsWorld::Impl::bodySpacePieces(Fixture& f, Body& body, std::vector<Piece>& out) {
    Collider2D& c = *f.collider;
    std::vector<Collider2D::LocalShape>& local = f.localScratch;
    local.clear();
    out.clear();
    c.localShapes(local);
    Transform& ct = *f.ct;
    // The shared static body stands at the origin: its shapes are in world space.
    const Vector2 bp = body.tf ? body.tf->position().xy() : Vector2{};
    const float ba = body.tf ? body.tf->eulerAngles().z * kDegToRad : 0.0f;
    const Vector3 s = ct.lossyScale();
    // A circle cannot become an ellipse, so the larger axis scale wins: scale (2, -3) turns radius
    // 0.5 into 1.5.
    const float rs = std::max(std::fabs(s.x), std::fabs(s.y));
    auto toBody = [&](Vector2 p) { return rotate(ct.TransformPoint(Vector3(p)).xy() - bp, -ba); };
    for (auto& shape : local) {
        if (shape.circle) {
            Piece p;
            p.circle = true;
            p.center = toBody(shape.center);
            // The lower limit keeps a zero scale from giving a circle without size.
            p.radius = std::max(shape.radius * rs, 1e-4f);
            out.push_back(std::move(p));
        } else {
            std::vector<Vector2> pts;
            for (auto q : shape.points) pts.push_back(toBody(q));
            std::vector<std::vector<Vector2>> convex;
            // Box2D polygons must be convex, so one outline may end up as several parts.
            convexPieces(std::move(pts), convex);
            for (auto& piece : convex) {
                if (!usablePolygon(piece)) continue;
                Piece p;
                p.points = std::move(piece);
                out.push_back(std::move(p));
            }
        }
    }
}

void PhysicsWorld::Impl::destroyParts(Fixture& f) {
    if (f.body)
        for (b2Fixture* part : f.parts) f.body->b->DestroyFixture(part);
    // Parts carry density, so the body's mass is out of date once they are gone.
    if (f.body && !f.parts.empty()) markMass(*f.body);
    if (!f.parts.empty()) ++shapesVersion;
    f.parts.clear();
    f.pieces.clear();
}

void PhysicsWorld::Impl::syncFixture(Fixture& f) {
    Collider2D& c = *f.collider;
    bool sameLinks = false;
    const bool samePose = f.key.matches(*f.ct, f.bodyLevel, &sameLinks);
    Body* want = f.body;
    // While no body came or went and the parents are the same, the body found last time stands.
    if (!sameLinks || f.rbGeneration != rbGeneration || !f.body || f.dirty) {
        f.rb = c.attachedRigidbody();
        f.rbGeneration = rbGeneration;
        Rigidbody2D* rb = f.rb;
        // A rigidbody of another world, or one whose body is not made yet, does not count; the
        // collider then goes to the shared static body.
        want = rb && rb->world_ == owner && rb->body_ ? rb->body_ : nullptr;
    }
    if (!want) want = isShared(f.body) ? f.body : &sharedBody();
    // The order matters: the parts go while f.body is still the body they were made on, and the
    // old body is offered for release only after the collider has left it.
    if (f.body != want) {
        ++layout;
        Body* old = f.body;
        destroyParts(f);
        attach(f, want);
        releaseShared(old);
        f.dirty = true;
    }
    if (f.dirty || !sameLinks) {
        // Counts the parent steps from the collider up to the object that carries the body: 0 for
        // the same object, 2 for a grandparent. If none of them carries it, kAllLevels stays.
        f.bodyLevel = kAllLevels;
        size_t level = 0;
        for (const Transform* x = f.ct; x; x = x->parent(), ++level)
            if (x == f.body->tf) {
                f.bodyLevel = level;
                break;
            }
    }
    if (f.dirty || !samePose || f.shapeVersion != c.shapeVersion_) {
        // Where the body's own object (or a parent of it) sits does not move
        // its shapes within the body, so a falling body is not rebuilt.
        f.shapeVersion = c.shapeVersion_;
        f.key.take(*f.ct);
        rebuildShapes(f);
    }
    // Runs even without a rebuild, because a new trigger flag, density or layer needs no new
    // shapes.
    syncSettings(f);
}

void PhysicsWorld::Impl::rebuildShapes(Fixture& f) {
    Collider2D& c = *f.collider;
    std::vector<Piece>& pieces = f.pieceScratch;
    bodySpacePieces(f, *f.body, pieces);
    bool sameStructure = false;
    // The comparison is with the pieces last built, so tiny drifts add up until they pass the
    // tolerance and are applied.
    const bool sameGeometry = samePieces(pieces, f.pieces, sameStructure);
    if (f.dirty || !sameStructure || f.parts.size() != pieces.size()) {
        destroyParts(f);
        // Trigger flag and layer go into the record before filterOf is handed it.
        f.trigger = c.isTrigger_;
        f.layer = c.gameObject().layer();
        const b2Filter filter = filterOf(f);
        for (auto& p : pieces) {
            b2CircleShape circle;
            b2PolygonShape polygon;
            b2FixtureDef def;
            if (p.circle) {
                setShape(&circle, p);
                def.shape = &circle;
            } else {
                setShape(&polygon, p);
                def.shape = &polygon;
            }
            def.isSensor = c.isTrigger_;
            def.density = c.density_;
            def.friction = c.friction_;
            def.restitution = c.bounciness_;
            // Contact callbacks and the sweep get from a solver fixture back to this record, so it
            // must outlive its parts; colliderDisabled destroys them before it deletes the record.
            def.userData.pointer = reinterpret_cast<uintptr_t>(&f);
            def.filter = filter;
            // CreateFixture clones the shape, so the local circle and polygon may go out of scope.
            f.parts.push_back(f.body->b->CreateFixture(&def));
        }
        f.pieces.swap(pieces);
        // Stored here so that syncSettings, which runs next, finds nothing left to change.
        f.density = c.density_;
        f.friction = c.friction_;
        f.bounciness = c.bounciness_;
        f.dirty = false;
        markMass(*f.body);
        ++shapesVersion;
        return;
    }
    if (!sameGeometry && isShared(f.body)) {
        // Moving one shape of the shared body alone means making it again; what it
        // still touches is not met anew.
        holdContacts(f);
        // Destroying the fixtures ends their contacts, so holdContacts has to come first.
        destroyParts(f);
        f.dirty = true;
        // The dirty flag sends this call into the branch above, which clears it, so the recursion
        // goes one level deep.
        rebuildShapes(f);
        return;
    }
    if (!sameGeometry) {
        // Same pieces, new sizes (a growing bubble): reshape in place so contacts carry on.
        for (size_t i = 0; i < pieces.size(); ++i) setShape(f.parts[i]->GetShape(), pieces[i]);
        f.pieces.swap(pieces);
        // The pose stays the same; the call makes Box2D refit the broad-phase boxes, which know
        // nothing of shapes edited directly.
        f.body->b->SetTransform(f.body->b->GetPosition(), f.body->b->GetAngle());
        markMass(*f.body);
        ++shapesVersion;
    }
}

void PhysicsWorld::Impl::syncSettings(Fixture& f) {
    Collider2D& c = *f.collider;
    if (f.trigger != c.isTrigger_) {
        f.trigger = c.isTrigger_;
        for (auto* part : f.parts) part->SetSensor(f.trigger);
        applyFilter(f);
    }
    if (f.density != c.density_) {
        f.density = c.density_;
        // SetDensity leaves the body's mass alone, so the body is marked and Sync applies the mass
        // after all fixtures are done.
        for (auto* part : f.parts) part->SetDensity(f.density);
        markMass(*f.body);
    }
    // Neither value affects mass, so the body is not marked here.
    if (f.friction != c.friction_ || f.bounciness != c.bounciness_) {
        f.friction = c.friction_;
        f.bounciness = c.bounciness_;
        for (auto* part : f.parts) {
            part->SetFriction(f.friction);
            part->SetRestitution(f.bounciness);
        }
    }
    if (const int layer = c.gameObject().layer(); f.layer != layer) {
        f.layer = layer;
        applyFilter(f);
    }
}

}  // namespace engine
