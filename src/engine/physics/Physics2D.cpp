#include "engine/physics/Physics2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr float kDegToRad = Mathf::PI / 180.0f;
constexpr float kRadToDeg = 180.0f / Mathf::PI;

b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
Vector2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
Vector2 rotate(Vector2 v, float rad) {
    const float c = std::cos(rad), s = std::sin(rad);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float signedArea(const std::vector<Vector2>& pts) {
    float a = 0;
    for (size_t i = 0; i < pts.size(); ++i) a += cross(pts[i], pts[(i + 1) % pts.size()]);
    return a * 0.5f;
}

bool isConvex(const std::vector<Vector2>& pts) {
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
        if (cross(pts[(i + 1) % n] - pts[i], pts[(i + 2) % n] - pts[(i + 1) % n]) < -1e-7f) return false;
    return true;
}

// Box2D welds points closer than half a linear slop and turns a degenerate
// polygon into a unit box; refuse such pieces instead.
bool usablePolygon(const std::vector<Vector2>& pts) {
    if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j)
            if ((pts[i] - pts[j]).sqrMagnitude() < weld * weld) return false;
    return std::fabs(signedArea(pts)) > 1e-6f;
}

bool pointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

// Splits a simple polygon into convex pieces Box2D accepts (ear clipping when
// it is concave or has too many corners).
void convexPieces(std::vector<Vector2> pts, std::vector<std::vector<Vector2>>& out) {
    std::vector<Vector2> clean;
    for (auto p : pts)
        if (clean.empty() || (p - clean.back()).sqrMagnitude() > 1e-12f) clean.push_back(p);
    while (clean.size() > 1 && (clean.front() - clean.back()).sqrMagnitude() <= 1e-12f) clean.pop_back();
    if (clean.size() < 3) return;
    if (signedArea(clean) < 0) std::reverse(clean.begin(), clean.end());
    if (clean.size() <= static_cast<size_t>(b2_maxPolygonVertices) && isConvex(clean)) {
        out.push_back(clean);
        return;
    }
    std::vector<Vector2> poly = clean;
    int guard = static_cast<int>(poly.size()) * static_cast<int>(poly.size());
    while (poly.size() > 3 && guard-- > 0) {
        const size_t n = poly.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            Vector2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
            if (cross(b - a, c - b) <= 0) continue;  // reflex corner
            bool inside = false;
            for (size_t j = 0; j < n && !inside; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                inside = pointInTriangle(poly[j], a, b, c);
            }
            if (inside) continue;
            out.push_back({a, b, c});
            poly.erase(poly.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon; keep what was clipped
    }
    if (poly.size() == 3) out.push_back(poly);
}

template <class F>
void guardedCall(const char* what, const std::string& who, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + who + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + who + " failed");
    }
}

PhysicsWorld* currentWorld() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->module<PhysicsWorld>() : nullptr;
}

}  // namespace

namespace physics_detail {

// The local poses of a transform and its parents as last seen. While none of
// them changed neither did the world pose, and comparing them is far cheaper
// than working the world pose out again.
struct PoseKey {
    struct Level {
        const Transform* t;
        Vector3 pos, scale;
        Quaternion rot;
    };
    // Most objects sit at most a few levels deep: those levels live here, so
    // the check touches no memory beyond the record and the transforms.
    static constexpr size_t kInline = 3;
    Level near[kInline];
    std::vector<Level> far;
    size_t count = 0;

    const Level& at(size_t i) const { return i < kInline ? near[i] : far[i - kInline]; }

    // Positions from level `posFrom` up (0 is `t` itself) are left out. `links`
    // tells whether the chain of parents is still the same.
    bool matches(const Transform& t, size_t posFrom, bool* links = nullptr) const {
        bool same = true;
        size_t i = 0;
        for (const Transform* x = &t; x; x = x->parent(), ++i) {
            if (i >= count || at(i).t != x) {
                if (links) *links = false;
                return false;
            }
            if (!same) continue;
            const Level& l = at(i);
            const Quaternion r = x->localRotation();
            if (r.x != l.rot.x || r.y != l.rot.y || r.z != l.rot.z || r.w != l.rot.w || x->localScale() != l.scale ||
                (i < posFrom && x->localPosition() != l.pos)) {
                same = false;
                if (!links) return false;
            }
        }
        const bool sameChain = i == count;
        if (links) *links = sameChain;
        return same && sameChain;
    }
    void take(const Transform& t) {
        far.clear();
        count = 0;
        for (const Transform* x = &t; x; x = x->parent(), ++count) {
            const Level l{x, x->localPosition(), x->localScale(), x->localRotation()};
            if (count < kInline)
                near[count] = l;
            else
                far.push_back(l);
        }
    }
};

constexpr size_t kAllLevels = static_cast<size_t>(-1);

struct Body {
    b2Body* b = nullptr;
    Rigidbody2D* rb = nullptr;  // none: the static body of a lone collider
    Collider2D* lone = nullptr;
    Vector2 syncedPos{};  // the object's pose as last read or written
    float syncedZ = 0;
    float syncedAngle = 0;  // degrees
    bool moving = false, rotating = false;
    Vector2 target{};
    float targetAngle = 0;      // degrees
    float preStepAngle = 0;     // radians
    std::vector<Vector2> path;  // places sent to this frame (sweeping bodies)
    Vector2 lastSweepPos{};     // where this frame's sweep starts
    bool massDirty = true;
    Transform* tf = nullptr;         // the object's transform, looked up once
    std::vector<Fixture*> attached;  // the colliders whose shapes sit on it
    PoseKey key;                     // the transform when the pose was last read or written
    b2Vec2 b2Pos{0, 0};              // the solver's pose at that time
    float b2Angle = 0;

    Transform& transform() const { return *tf; }
    bool sweeps() const {
        return rb && rb->bodyType() == RigidbodyType2D::Kinematic &&
               rb->collisionDetectionMode() == CollisionDetectionMode2D::Continuous;
    }
};

// A convex piece in body space.
struct Piece {
    bool circle = false;
    Vector2 center{};
    float radius = 0;
    std::vector<Vector2> points;
};

struct Fixture {
    Collider2D* collider = nullptr;
    Body* body = nullptr;
    std::vector<b2Fixture*> parts;
    std::vector<Piece> pieces;  // what the parts were built from
    bool trigger = false;
    float density = 1, friction = 0.4f, bounciness = 0;
    int layer = 0;
    bool dirty = true;
    std::vector<Ref<Collider2D>> sweepTouching;  // overlapped at the end of the last sweep

    // What the shapes were last built from; unchanged, they are not built again.
    Transform* ct = nullptr;
    PoseKey key;
    size_t bodyLevel = kAllLevels;  // the body's transform in key's chain (0: this object)
    uint32_t shapeVersion = 0;
    // The nearest body component, looked for again when the parents or the set of bodies change.
    Rigidbody2D* rb = nullptr;
    uint64_t rbGeneration = ~uint64_t{0};
    std::vector<Collider2D::LocalShape> localScratch;
    std::vector<Piece> pieceScratch;

    bool swept() const { return trigger && body && body->sweeps(); }
};

}  // namespace physics_detail

using physics_detail::Body;
using physics_detail::Fixture;
using physics_detail::kAllLevels;
using physics_detail::Piece;

namespace {

Fixture* recordOf(b2Fixture* f) { return reinterpret_cast<Fixture*>(f->GetUserData().pointer); }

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

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    explicit Impl(Engine& e) : engine(e), world(b2Vec2(0, -9.81f)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        world.SetAllowSleeping(false);  // game code moves bodies and changes gravity freely
        std::fill(std::begin(masks), std::end(masks), 0xFFFFFFFFu);
    }

    struct Event {
        Ref<Collider2D> a, b;
        bool trigger;
    };

    Engine& engine;
    b2World world;
    uint32_t masks[32];
    // Counts bodies switched on or off: colliders look for their body again.
    uint64_t rbGeneration = 0;
    // A collider or body came or went since the last sync: shapes may attach anew.
    bool attachPending = false;
    std::vector<Event> deliveringSwept, deliveringSolved;  // reused by AfterPhysicsStep
    std::vector<Rigidbody2D*> rbs;
    std::vector<Rigidbody2D*> pendingRbs;  // switched on while the solver was locked
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<Fixture>> fixtures;
    std::vector<Event> events;
    // Found by the end-of-frame sweep; the sweeping side may have been switched
    // off since (it was on while it moved), so only its object must still be there.
    std::vector<Event> sweptEvents;
    // Touching solver contacts per collider pair: a collider split into pieces
    // still begins a contact once.
    std::map<std::pair<Fixture*, Fixture*>, int> touching;

    static std::pair<Fixture*, Fixture*> key(Fixture* a, Fixture* b) {
        return a < b ? std::pair{a, b} : std::pair{b, a};
    }

    bool layersCollide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (masks[a] >> b) & 1u;
    }

    // Asked for every new pair of overlapping boxes, so it reads only what the
    // solver's own fixture holds (filterOf); pieces of one collider share a body,
    // which Box2D never pairs with itself.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const b2Filter& a = fa->GetFilterData();
        const b2Filter& b = fb->GetFilterData();
        if ((a.categoryBits | b.categoryBits) & kSweptBit) return false;  // the sweep reports these
        return layersCollide(a.groupIndex, b.groupIndex);
    }

    static constexpr uint16 kSweptBit = 2;
    static b2Filter filterOf(const Fixture& f) {
        b2Filter filter;
        filter.categoryBits = f.swept() ? kSweptBit : 1;
        filter.maskBits = 0xFFFF;
        filter.groupIndex = static_cast<int16>(f.layer >= 0 && f.layer <= 31 ? f.layer : -1);
        return filter;
    }
    // Brings the solver's copy of the layer and the swept flag up to date (and
    // has the pairs filtered again).
    static void applyFilter(Fixture& f) {
        const b2Filter filter = filterOf(f);
        for (b2Fixture* part : f.parts) part->SetFilterData(filter);
    }
    void BeginContact(b2Contact* c) override {
        Fixture* a = recordOf(c->GetFixtureA());
        Fixture* b = recordOf(c->GetFixtureB());
        if (!a || !b) return;
        if (++touching[key(a, b)] == 1)
            events.push_back({a->collider, b->collider, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()});
    }
    void EndContact(b2Contact* c) override {
        Fixture* a = recordOf(c->GetFixtureA());
        Fixture* b = recordOf(c->GetFixtureB());
        if (!a || !b) return;
        auto it = touching.find(key(a, b));
        if (it != touching.end() && --it->second <= 0) touching.erase(it);
    }

    // --- bodies ---

    Body* makeBody(Rigidbody2D* rb, Collider2D* lone) {
        auto body = std::make_unique<Body>();
        body->rb = rb;
        body->lone = lone;
        body->tf = rb ? &rb->transform() : &lone->transform();
        Transform& t = body->transform();
        const Vector3 pos3 = t.position();
        const Vector2 pos = pos3.xy();
        const float angle = t.eulerAngles().z;
        b2BodyDef def;
        def.position = toB2(pos);
        def.angle = angle * kDegToRad;
        def.userData.pointer = reinterpret_cast<uintptr_t>(body.get());
        if (rb) {
            def.type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                       : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                     : b2_staticBody;
            def.gravityScale = rb->gravityScale_;
            def.linearDamping = rb->drag_;
            def.angularDamping = rb->angularDrag_;
            def.fixedRotation = rb->freezeRotation_;
            def.bullet =
                rb->bodyType_ == RigidbodyType2D::Dynamic && rb->detectionMode_ == CollisionDetectionMode2D::Continuous;
            def.linearVelocity = toB2(rb->velocity_);
            def.angularVelocity = rb->angularVelocity_ * kDegToRad;
        } else {
            def.type = b2_staticBody;
        }
        body->b = world.CreateBody(&def);
        body->syncedPos = pos;
        body->syncedZ = pos3.z;
        body->syncedAngle = angle;
        body->lastSweepPos = pos;
        noteSynced(*body);
        if (rb) {
            if (rb->pendingForce_.sqrMagnitude() > 0) body->b->ApplyForceToCenter(toB2(rb->pendingForce_), true);
            if (rb->pendingTorque_ != 0) body->b->ApplyTorque(rb->pendingTorque_, true);
            rb->pendingForce_ = {};
            rb->pendingTorque_ = 0;
        }
        Body* raw = body.get();
        bodies.push_back(std::move(body));
        return raw;
    }

    static void attach(Fixture& f, Body* body) {
        if (f.body == body) return;
        if (f.body) std::erase(f.body->attached, &f);
        f.body = body;
        if (body) body->attached.push_back(&f);
    }

    void destroyBody(Body* body) {
        for (Fixture* f : body->attached) {
            // Box2D frees the shapes with the body (ending their contacts).
            f->parts.clear();
            f->pieces.clear();
            f->body = nullptr;
            f->dirty = true;
        }
        body->attached.clear();
        world.DestroyBody(body->b);
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& b) { return b.get() == body; });
        if (it != bodies.end()) bodies.erase(it);
    }

    void applySettings(Body& body) {
        Rigidbody2D* rb = body.rb;
        if (!rb) return;
        b2Body* b = body.b;
        const b2BodyType type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                                : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                              : b2_staticBody;
        if (b->GetType() != type) {
            b->SetType(type);
            if (type == b2_kinematicBody) {
                b->SetLinearVelocity(toB2(rb->velocity_));
                b->SetAngularVelocity(rb->angularVelocity_ * kDegToRad);
            }
            body.massDirty = true;
        }
        b->SetGravityScale(rb->gravityScale_);
        b->SetLinearDamping(rb->drag_);
        b->SetAngularDamping(rb->angularDrag_);
        if (b->IsFixedRotation() != rb->freezeRotation_) {
            b->SetFixedRotation(rb->freezeRotation_);
            body.massDirty = true;
        }
        b->SetBullet(type == b2_dynamicBody && rb->detectionMode_ == CollisionDetectionMode2D::Continuous);
        for (Fixture* f : body.attached) applyFilter(*f);
        b->SetAwake(true);
        applyMass(body);
    }

    // Bodies weigh what the component says, whatever the shapes' area.
    void applyMass(Body& body) {
        body.massDirty = false;
        if (!body.rb || body.b->GetType() != b2_dynamicBody) return;
        body.b->ResetMassData();
        b2MassData md;
        body.b->GetMassData(&md);
        const float m = std::max(body.rb->mass_, 1e-4f);
        if (md.mass > 0) {
            md.I *= m / md.mass;
        } else {
            md.center.SetZero();
            md.I = 0.1f * m;
        }
        md.mass = m;
        body.b->SetMassData(&md);
    }

    // --- colliders ---

    void bodySpacePieces(Fixture& f, Body& body, std::vector<Piece>& out) {
        Collider2D& c = *f.collider;
        std::vector<Collider2D::LocalShape>& local = f.localScratch;
        local.clear();
        out.clear();
        c.localShapes(local);
        Transform& ct = *f.ct;
        Transform& bt = body.transform();
        const Vector2 bp = bt.position().xy();
        const float ba = bt.eulerAngles().z * kDegToRad;
        const Vector3 s = ct.lossyScale();
        const float rs = std::max(std::fabs(s.x), std::fabs(s.y));
        auto toBody = [&](Vector2 p) { return rotate(ct.TransformPoint(Vector3(p)).xy() - bp, -ba); };
        for (auto& shape : local) {
            if (shape.circle) {
                Piece p;
                p.circle = true;
                p.center = toBody(shape.center);
                p.radius = std::max(shape.radius * rs, 1e-4f);
                out.push_back(std::move(p));
            } else {
                std::vector<Vector2> pts;
                for (auto q : shape.points) pts.push_back(toBody(q));
                std::vector<std::vector<Vector2>> convex;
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

    void destroyParts(Fixture& f) {
        if (f.body)
            for (b2Fixture* part : f.parts) f.body->b->DestroyFixture(part);
        if (f.body && !f.parts.empty()) f.body->massDirty = true;
        f.parts.clear();
        f.pieces.clear();
    }

    void syncFixture(Fixture& f) {
        Collider2D& c = *f.collider;
        bool sameLinks = false;
        const bool samePose = f.key.matches(*f.ct, f.bodyLevel, &sameLinks);
        Body* want = f.body;
        // While no body came or went and the parents are the same, the body found last time stands.
        if (!sameLinks || f.rbGeneration != rbGeneration || !f.body || f.dirty) {
            f.rb = c.attachedRigidbody();
            f.rbGeneration = rbGeneration;
            Rigidbody2D* rb = f.rb;
            // A lone collider's own static body only ever sits in f.body.
            want =
                rb && rb->world_ == owner && rb->body_ ? rb->body_ : (f.body && f.body->lone == &c ? f.body : nullptr);
        }
        if (f.body != want || !want) {
            Body* old = f.body;
            destroyParts(f);
            attach(f, nullptr);
            if (old && old->lone == &c) destroyBody(old);
            if (!want) want = makeBody(nullptr, &c);
            attach(f, want);
            f.dirty = true;
        }
        if (f.dirty || !sameLinks) {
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
        syncSettings(f);
    }

    void rebuildShapes(Fixture& f) {
        Collider2D& c = *f.collider;
        std::vector<Piece>& pieces = f.pieceScratch;
        bodySpacePieces(f, *f.body, pieces);
        bool sameStructure = false;
        const bool sameGeometry = samePieces(pieces, f.pieces, sameStructure);
        if (f.dirty || !sameStructure || f.parts.size() != pieces.size()) {
            destroyParts(f);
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
                def.userData.pointer = reinterpret_cast<uintptr_t>(&f);
                def.filter = filter;
                f.parts.push_back(f.body->b->CreateFixture(&def));
            }
            f.pieces.swap(pieces);
            f.density = c.density_;
            f.friction = c.friction_;
            f.bounciness = c.bounciness_;
            f.dirty = false;
            f.body->massDirty = true;
            return;
        }
        if (!sameGeometry) {
            // Same pieces, new sizes (a growing bubble): reshape in place so contacts carry on.
            for (size_t i = 0; i < pieces.size(); ++i) setShape(f.parts[i]->GetShape(), pieces[i]);
            f.pieces.swap(pieces);
            f.body->b->SetTransform(f.body->b->GetPosition(), f.body->b->GetAngle());
            f.body->massDirty = true;
        }
    }

    void syncSettings(Fixture& f) {
        Collider2D& c = *f.collider;
        if (f.trigger != c.isTrigger_) {
            f.trigger = c.isTrigger_;
            for (auto* part : f.parts) part->SetSensor(f.trigger);
            applyFilter(f);
        }
        if (f.density != c.density_) {
            f.density = c.density_;
            for (auto* part : f.parts) part->SetDensity(f.density);
            f.body->massDirty = true;
        }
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

    static void noteSynced(Body& body) {
        body.key.take(*body.tf);
        body.b2Pos = body.b->GetPosition();
        body.b2Angle = body.b->GetAngle();
    }

    // Hands the body a pose game code gave its object since the last sync.
    void pushPose(Body& body) {
        if (body.key.matches(*body.tf, kAllLevels)) return;
        Transform& t = body.transform();
        const Vector3 p3 = t.position();
        const Vector2 p = p3.xy();
        const float a = t.eulerAngles().z;
        body.syncedZ = p3.z;
        if (p != body.syncedPos || a != body.syncedAngle) {
            body.b->SetTransform(toB2(p), a * kDegToRad);
            body.b->SetAwake(true);
            if (body.sweeps()) body.path.push_back(p);
            body.syncedPos = p;
            body.syncedAngle = a;
        }
        noteSynced(body);
    }

    // Only right after a sync and a step: the object then still stands where
    // the sync found it (syncedPos, syncedZ, syncedAngle).
    void writeBack(Body& body) {
        const b2Vec2 bp = body.b->GetPosition();
        const float angle = body.b->GetAngle();
        if (bp == body.b2Pos && angle == body.b2Angle) return;  // the solver left it where it was
        Transform& t = body.transform();
        const Vector2 p = fromB2(bp);
        if (p != body.syncedPos) {
            t.setPosition(Vector3(p.x, p.y, body.syncedZ));
            const Vector3 now = t.position();
            body.syncedPos = now.xy();
            body.syncedZ = now.z;
        }
        if (std::fabs(angle - body.preStepAngle) > 1e-7f) {
            const Vector3 e = t.eulerAngles();
            t.setEulerAngles(Vector3(e.x, e.y, angle * kRadToDeg));
            body.syncedAngle = t.eulerAngles().z;
        }
        noteSynced(body);
    }

    // --- the continuous sweep of kinematic triggers ---

    struct QueryAll final : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    };

    // Colliders touched by the piece moved along a -> b (pure translation at `angle`).
    void sweptHits(const Fixture& self, const b2Shape* shape, Vector2 a, Vector2 b, float angle,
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
        b2DistanceProxy proxyA;
        proxyA.m_vertices = verts.data();
        proxyA.m_count = static_cast<int32>(verts.size());
        proxyA.m_radius = radius;
        for (b2Fixture* other : q.found) {
            Fixture* rec = recordOf(other);
            if (!rec || rec == &self || rec->body == self.body || rec->swept()) continue;
            if (!layersCollide(self.layer, rec->layer)) continue;
            if (std::find(hits.begin(), hits.end(), rec) != hits.end()) continue;
            b2DistanceInput in;
            in.proxyA = proxyA;
            in.proxyB.Set(other->GetShape(), 0);
            in.transformA.SetIdentity();
            in.transformB = other->GetBody()->GetTransform();
            in.useRadii = true;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &in);
            if (out.distance <= 10 * b2_epsilon) hits.push_back(rec);
        }
    }

    // Where the body is headed by the end of this frame.
    static Vector2 frameEnd(const Body& body) { return body.moving ? body.target : body.transform().position().xy(); }

    void sweep(Body& body) {
        std::vector<Vector2> pts{body.lastSweepPos};
        for (auto p : body.path)
            if (p != pts.back()) pts.push_back(p);
        const Vector2 end = frameEnd(body);
        if (end != pts.back()) pts.push_back(end);
        const float angle = body.b->GetAngle();
        for (auto& fp : fixtures) {
            Fixture& f = *fp;
            if (f.body != &body || !f.swept()) continue;
            std::vector<Fixture*> hits, atEnd;
            for (b2Fixture* part : f.parts) {
                if (pts.size() == 1) sweptHits(f, part->GetShape(), pts[0], pts[0], angle, hits);
                for (size_t i = 0; i + 1 < pts.size(); ++i)
                    sweptHits(f, part->GetShape(), pts[i], pts[i + 1], angle, hits);
                sweptHits(f, part->GetShape(), end, end, angle, atEnd);
            }
            for (Fixture* h : hits) {
                const bool already = std::any_of(f.sweepTouching.begin(), f.sweepTouching.end(),
                                                 [&](const Ref<Collider2D>& r) { return r.get() == h->collider; });
                if (!already) sweptEvents.push_back({f.collider, h->collider, true});
            }
            f.sweepTouching.clear();
            for (Fixture* h : atEnd) f.sweepTouching.emplace_back(h->collider);
        }
    }

    // --- delivery ---

    static bool alive(Collider2D* c) {
        return c && !c->isMarkedForDestroy() && !c->gameObject().isMarkedForDestroy() && c->isActiveAndEnabled();
    }

    // The collider's object is still there (its collider may be off).
    static bool present(Collider2D* c) {
        return c && !c->isMarkedForDestroy() && !c->gameObject().isMarkedForDestroy() &&
               c->gameObject().activeInHierarchy();
    }

    static void deliver(Collider2D& self, Collider2D& other, bool trigger, bool selfSwept, bool otherSwept) {
        Rigidbody2D* selfRb = self.attachedRigidbody();
        Rigidbody2D* otherRb = other.attachedRigidbody();
        std::vector<Ref<Component>> targets;
        for (auto& c : self.gameObject().components()) targets.emplace_back(c.get());
        if (selfRb && &selfRb->gameObject() != &self.gameObject())
            for (auto& c : selfRb->gameObject().components()) targets.emplace_back(c.get());
        Collision2D col;
        col.gameObject = otherRb ? &otherRb->gameObject() : &other.gameObject();
        col.collider = &other;
        col.otherCollider = &self;
        col.rigidbody = otherRb;
        const Ref<Collider2D> selfRef(&self), otherRef(&other);
        for (auto& t : targets) {
            Component* comp = t.get();
            if (!comp || comp->isMarkedForDestroy()) continue;
            if (!(selfSwept ? present(selfRef.get()) : alive(selfRef.get()))) return;
            if (!(otherSwept ? present(otherRef.get()) : alive(otherRef.get()))) return;
            if (trigger)
                guardedCall("OnTriggerEnter2D", comp->name(), [&] { comp->OnTriggerEnter2D(other); });
            else
                guardedCall("OnCollisionEnter2D", comp->name(), [&] { comp->OnCollisionEnter2D(col); });
        }
    }

    PhysicsWorld* owner = nullptr;
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) { impl_->owner = this; }

PhysicsWorld::~PhysicsWorld() {
    for (auto* rb : impl_->rbs) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
    for (auto& f : impl_->fixtures) {
        f->collider->world_ = nullptr;
        f->collider->fixture_ = nullptr;
    }
    impl_->world.SetContactListener(nullptr);
}

void PhysicsWorld::bodyEnabled(Rigidbody2D& rb) {
    ++impl_->rbGeneration;
    impl_->attachPending = true;
    if (std::find(impl_->rbs.begin(), impl_->rbs.end(), &rb) == impl_->rbs.end()) impl_->rbs.push_back(&rb);
    if (rb.body_) return;
    if (impl_->world.IsLocked())
        impl_->pendingRbs.push_back(&rb);
    else
        rb.body_ = impl_->makeBody(&rb, nullptr);
}

void PhysicsWorld::bodyDisabled(Rigidbody2D& rb) {
    ++impl_->rbGeneration;
    impl_->attachPending = true;
    auto it = std::find(impl_->rbs.begin(), impl_->rbs.end(), &rb);
    if (it != impl_->rbs.end()) impl_->rbs.erase(it);
    std::erase(impl_->pendingRbs, &rb);
    if (rb.body_) {
        impl_->destroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    rb.velocity_ = {};
    rb.angularVelocity_ = 0;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody2D& rb) {
    if (rb.body_) impl_->applySettings(*rb.body_);
}

void PhysicsWorld::colliderEnabled(Collider2D& c) {
    if (c.fixture_) return;
    impl_->attachPending = true;
    auto f = std::make_unique<Fixture>();
    f->collider = &c;
    f->ct = &c.transform();
    c.fixture_ = f.get();
    impl_->fixtures.push_back(std::move(f));
}

void PhysicsWorld::colliderDisabled(Collider2D& c) {
    Fixture* f = c.fixture_;
    if (!f) return;
    Body* old = f->body;
    impl_->destroyParts(*f);
    Impl::attach(*f, nullptr);
    if (old && old->lone == &c) impl_->destroyBody(old);
    c.fixture_ = nullptr;
    auto it = std::find_if(impl_->fixtures.begin(), impl_->fixtures.end(), [&](auto& p) { return p.get() == f; });
    if (it != impl_->fixtures.end()) impl_->fixtures.erase(it);
    // A sweep that touched it meets it anew once it is back.
    for (auto& other : impl_->fixtures)
        std::erase_if(other->sweepTouching, [&](const Ref<Collider2D>& r) { return r.get() == &c || !r; });
}

void PhysicsWorld::Sync() {
    Impl& m = *impl_;
    if (m.world.IsLocked()) return;
    for (auto* rb : m.pendingRbs)
        if (!rb->body_) rb->body_ = m.makeBody(rb, nullptr);
    m.pendingRbs.clear();
    // Indexing: syncing may add lone bodies but never fixture records.
    for (size_t i = 0; i < m.fixtures.size(); ++i) m.syncFixture(*m.fixtures[i]);
    m.attachPending = false;
    for (auto& b : m.bodies) {
        if (b->massDirty) m.applyMass(*b);
        m.pushPose(*b);
    }
}

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& m = *impl_;
    Sync();
    if (dt <= 0) return;
    for (auto& bp : m.bodies) {
        Body& b = *bp;
        b.preStepAngle = b.b->GetAngle();
        if (!b.rb) continue;
        const b2BodyType type = b.b->GetType();
        if (b.moving) {
            if (type == b2_kinematicBody) {
                b.b->SetLinearVelocity(toB2((b.target - fromB2(b.b->GetPosition())) / dt));
            } else {
                b.b->SetTransform(toB2(b.target), b.b->GetAngle());
            }
        }
        if (b.rotating) {
            if (type == b2_kinematicBody)
                b.b->SetAngularVelocity((b.targetAngle * kDegToRad - b.b->GetAngle()) / dt);
            else
                b.b->SetTransform(b.b->GetPosition(), b.targetAngle * kDegToRad);
        }
    }
    m.world.Step(dt, 8, 3);
    for (auto& bp : m.bodies) {
        Body& b = *bp;
        if (!b.rb) continue;
        if (b.b->GetType() == b2_kinematicBody && (b.moving || b.rotating)) {
            // Land exactly where asked, then carry on at the body's own velocity.
            const b2Vec2 pos = b.moving ? toB2(b.target) : b.b->GetPosition();
            const float ang = b.rotating ? b.targetAngle * kDegToRad : b.b->GetAngle();
            b.b->SetTransform(pos, ang);
            b.b->SetLinearVelocity(toB2(b.rb->velocity_));
            b.b->SetAngularVelocity(b.rb->angularVelocity_ * kDegToRad);
        }
        b.moving = b.rotating = false;
        if (b.b->GetType() != b2_staticBody && b.b->IsAwake()) m.writeBack(b);
    }
}

// Continuous kinematic triggers sweep once a frame, after the game has moved them
// and switched them on or off for this frame's move: a fast move ending in a
// frame without a fixed step is still swept, and a switched-off one is not.
void PhysicsWorld::EndFrame() {
    Impl& m = *impl_;
    bool synced = false;
    if (m.engine.time().deltaTime <= 0) {
        m.sweptEvents.clear();  // paused: nothing is cut while time stands still
    } else if (std::any_of(m.bodies.begin(), m.bodies.end(),
                           [&](auto& b) { return b->sweeps() && (m.attachPending || !b->attached.empty()); })) {
        // A sweeping body with no shapes on it (a blade between cuts) has nothing
        // to sweep: the next step's sync is soon enough then.
        Sync();
        synced = !m.world.IsLocked();
        for (auto& bp : m.bodies)
            if (bp->sweeps()) m.sweep(*bp);
    }
    for (auto& bp : m.bodies) {
        Body& b = *bp;
        b.path.clear();
        // Right after a sync syncedPos is where the object stands.
        if (b.rb) b.lastSweepPos = b.moving ? b.target : synced ? b.syncedPos : b.transform().position().xy();
    }
}

void PhysicsWorld::AfterPhysicsStep() {
    auto run = [](std::vector<Impl::Event>& events, bool swept) {
        // a is the sweeping side of a swept event.
        auto ok = [&](const Impl::Event& e) {
            Collider2D* a = e.a.get();
            Collider2D* b = e.b.get();
            return (swept ? Impl::present(a) : Impl::alive(a)) && Impl::alive(b);
        };
        for (auto& e : events) {
            if (!ok(e)) continue;  // destroyed or switched off meanwhile
            Impl::deliver(*e.a.get(), *e.b.get(), e.trigger, swept, false);
            if (!ok(e)) continue;
            Impl::deliver(*e.b.get(), *e.a.get(), e.trigger, false, swept);
        }
    };
    // Callbacks may start new events; they wait for the next step.
    std::vector<Impl::Event>& swept = impl_->deliveringSwept;
    std::vector<Impl::Event>& solved = impl_->deliveringSolved;
    swept.swap(impl_->sweptEvents);
    solved.swap(impl_->events);
    run(swept, true);
    run(solved, false);
    swept.clear();
    solved.clear();
}

Vector2 PhysicsWorld::gravity() const { return fromB2(impl_->world.GetGravity()); }
void PhysicsWorld::setGravity(Vector2 g) { impl_->world.SetGravity(toB2(g)); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    if (GetIgnoreLayerCollision(a, b) == ignore) return;  // the scene sets the whole matrix at start: keep that cheap
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->masks[x] &= ~(1u << y);
        else
            impl_->masks[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    for (auto& f : impl_->fixtures)
        for (auto* part : f->parts) part->Refilter();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !impl_->layersCollide(a, b);
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vector2 point) {
    Sync();
    Impl::QueryAll q;
    b2AABB box;
    box.lowerBound = toB2(point) - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = toB2(point) + b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&q, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : q.found) {
        Fixture* rec = recordOf(f);
        if (!rec || !f->TestPoint(toB2(point))) continue;
        if (std::find(out.begin(), out.end(), rec->collider) == out.end()) out.push_back(rec->collider);
    }
    return out;
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point) {
    auto all = OverlapPointAll(point);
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
        in.transformA.Set(toB2(center), 0);
        in.transformB = f->GetBody()->GetTransform();
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        if (out.distance <= 10 * b2_epsilon) return rec->collider;
    }
    return nullptr;
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

// ---------------------------------------------------------------- Rigidbody2D

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->bodyDisabled(*this);
}

void Rigidbody2D::OnEnable() {
    world_ = &Engine::current().module<PhysicsWorld>();
    world_->bodyEnabled(*this);
}
void Rigidbody2D::OnDisable() {
    if (world_) world_->bodyDisabled(*this);
}
void Rigidbody2D::OnDestroy() {
    if (world_) world_->bodyDisabled(*this);
    world_ = nullptr;
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (type == RigidbodyType2D::Static) velocity_ = {};
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setMass(float mass) {
    mass_ = mass > 0 ? mass : 1e-4f;
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detectionMode_ = mode;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (body_) {
        if (mode == ForceMode2D::Force)
            body_->b->ApplyForceToCenter(toB2(force), true);
        else
            body_->b->ApplyLinearImpulseToCenter(toB2(force), true);
        return;
    }
    if (mode == ForceMode2D::Force)
        pendingForce_ += force;
    else if (bodyType_ == RigidbodyType2D::Dynamic)
        velocity_ += force / mass_;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (body_) {
        if (mode == ForceMode2D::Force)
            body_->b->ApplyTorque(torque, true);
        else
            body_->b->ApplyAngularImpulse(torque, true);
        return;
    }
    if (mode == ForceMode2D::Force) pendingTorque_ += torque;
}

void Rigidbody2D::MovePosition(Vector2 target) {
    if (!body_) {
        // Not simulated: nothing will step it there, so put it there.
        const Vector3 cur = transform().position();
        transform().setPosition(Vector3(target.x, target.y, cur.z));
        return;
    }
    body_->moving = true;
    body_->target = target;
    // Several moves before one step (a slow frame rate) still sweep the whole way.
    if (body_->sweeps()) body_->path.push_back(target);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!body_) {
        const Vector3 e = transform().eulerAngles();
        transform().setEulerAngles(Vector3(e.x, e.y, degrees));
        return;
    }
    body_->rotating = true;
    body_->targetAngle = degrees;
}

Vector2 Rigidbody2D::position() const { return body_ ? fromB2(body_->b->GetPosition()) : transform().position().xy(); }

void Rigidbody2D::setPosition(Vector2 p) {
    const Vector3 cur = transform().position();
    transform().setPosition(Vector3(p.x, p.y, cur.z));
    if (!body_) return;
    body_->moving = false;
    body_->b->SetTransform(toB2(p), body_->b->GetAngle());
    if (body_->sweeps()) body_->path.push_back(p);
    const Vector3 now = transform().position();
    body_->syncedPos = now.xy();
    body_->syncedZ = now.z;
    body_->syncedAngle = transform().eulerAngles().z;
    PhysicsWorld::Impl::noteSynced(*body_);
}

float Rigidbody2D::rotation() const { return body_ ? body_->b->GetAngle() * kRadToDeg : transform().eulerAngles().z; }

void Rigidbody2D::setRotation(float degrees) {
    const Vector3 e = transform().eulerAngles();
    transform().setEulerAngles(Vector3(e.x, e.y, degrees));
    if (!body_) return;
    body_->rotating = false;
    body_->b->SetTransform(body_->b->GetPosition(), degrees * kDegToRad);
    const Vector3 now = transform().position();
    body_->syncedPos = now.xy();
    body_->syncedZ = now.z;
    body_->syncedAngle = transform().eulerAngles().z;
    PhysicsWorld::Impl::noteSynced(*body_);
}

Vector2 Rigidbody2D::velocity() const { return body_ ? fromB2(body_->b->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::setVelocity(Vector2 v) {
    velocity_ = v;
    if (body_) body_->b->SetLinearVelocity(toB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->b->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// ---------------------------------------------------------------- Collider2D

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() {
    if (world_) world_->colliderDisabled(*this);
}

void Collider2D::OnEnable() {
    world_ = &Engine::current().module<PhysicsWorld>();
    world_->colliderEnabled(*this);
}
void Collider2D::OnDisable() {
    if (world_) world_->colliderDisabled(*this);
}
void Collider2D::OnDestroy() {
    if (world_) world_->colliderDisabled(*this);
    world_ = nullptr;
}

void Collider2D::setIsTrigger(bool trigger) { isTrigger_ = trigger; }
void Collider2D::setOffset(Vector2 offset) {
    offset_ = offset;
    shapeChanged();
}
void Collider2D::setDensity(float d) { density_ = std::max(d, 0.0f); }
void Collider2D::setFriction(float f) { friction_ = std::max(f, 0.0f); }
void Collider2D::setBounciness(float b) { bounciness_ = Mathf::Clamp01(b); }

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!world_ || !fixture_) return false;
    world_->Sync();
    if (!fixture_) return false;
    for (b2Fixture* part : fixture_->parts)
        if (part->TestPoint(toB2(point))) return true;
    return false;
}

void CircleCollider2D::setRadius(float r) {
    radius_ = std::max(r, 0.0f);
    shapeChanged();
}
void CircleCollider2D::localShapes(std::vector<LocalShape>& out) const {
    LocalShape s;
    s.circle = true;
    s.center = offset();
    s.radius = radius_;
    out.push_back(std::move(s));
}

void BoxCollider2D::setSize(Vector2 s) {
    size_ = Vector2(std::fabs(s.x), std::fabs(s.y));
    shapeChanged();
}
void BoxCollider2D::localShapes(std::vector<LocalShape>& out) const {
    const Vector2 h = size_ * 0.5f, o = offset();
    LocalShape s;
    s.points = {o + Vector2(-h.x, -h.y), o + Vector2(h.x, -h.y), o + Vector2(h.x, h.y), o + Vector2(-h.x, h.y)};
    out.push_back(std::move(s));
}

PolygonCollider2D::PolygonCollider2D() : points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}
void PolygonCollider2D::setPoints(std::vector<Vector2> pts) {
    points_ = std::move(pts);
    shapeChanged();
}
void PolygonCollider2D::localShapes(std::vector<LocalShape>& out) const {
    LocalShape s;
    for (auto p : points_) s.points.push_back(p + offset());
    out.push_back(std::move(s));
}

// ---------------------------------------------------------------- Physics2D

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
