#pragma once
// Inside the physics world: the solver's records behind bodies and colliders and
// the world's state. Only the physics module's sources include this.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/ChangeJournal.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SlotList.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace detail {

constexpr float kDegToRad = math::PI / 180.0f;
constexpr float kRadToDeg = 180.0f / math::PI;

inline b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
inline Vector2 rotate(Vector2 v, float rad) {
    const float c = std::cos(rad), s = std::sin(rad);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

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
    size_t slot = SIZE_MAX, rbSlot = SIZE_MAX;  // places in the world's lists
    size_t dirtySlot = SIZE_MAX;                // place in the next sync's list
    size_t sweepSlot = SIZE_MAX;                // place in the list of sweeping bodies
    b2Body* b = nullptr;
    Rigidbody2D* rb = nullptr;  // none: a static body lone colliders share
    Vector2 syncedPos{};        // the object's pose as last read or written
    float syncedZ = 0;
    float syncedAngle = 0;  // degrees
    bool moving = false, rotating = false;
    Vector2 target{};
    float targetAngle = 0;      // degrees
    float preStepAngle = 0;     // radians
    std::vector<Vector2> path;  // places sent to this frame (sweeping bodies)
    Vector2 lastSweepPos{};     // where this frame's sweep starts
    bool massDirty = true;
    Transform* tf = nullptr;         // the object's transform, looked up once (none: the shared one)
    std::vector<Fixture*> attached;  // the colliders whose shapes sit on it
    PoseKey key;                     // the transform when the pose was last read or written
    b2Vec2 b2Pos{0, 0};              // the solver's pose at that time
    float b2Angle = 0;
    // A dynamic body with no shapes meets nothing: it is kept out of the solver
    // (switched off there) and moved by the world's own integration, the solver's
    // own formulas, with the forces gathered here.
    bool free = false;
    b2Vec2 force{0, 0};
    float torque = 0;
    // Whether its subtree mirrors nothing else, as found at that layout.
    uint64_t aloneLayout = ~uint64_t{0};
    uint32_t aloneBelow = 0;
    bool alone = false;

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
    size_t slot = SIZE_MAX;       // place in the world's list
    size_t dirtySlot = SIZE_MAX;  // place in the next sync's list
    size_t sweepSlot = SIZE_MAX;  // place in the list of those holding sweep overlaps
    uint64_t serial = 0;          // the order made: syncs visit in it, as the solver saw them made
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

// What the world mirrors of one object: the bodies whose pose is its transform
// and the colliders on it. The world follows its transform in the engine's
// change journal while it has one.
struct Node {
    Transform* transform = nullptr;
    std::vector<Body*> bodies;
    std::vector<Fixture*> fixtures;
};

inline Fixture* recordOf(b2Fixture* f) { return reinterpret_cast<Fixture*>(f->GetUserData().pointer); }

}  // namespace detail

using detail::Body;
using detail::Fixture;
using detail::fromB2;
using detail::kAllLevels;
using detail::kDegToRad;
using detail::kRadToDeg;
using detail::Node;
using detail::Piece;
using detail::recordOf;
using detail::toB2;

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    explicit Impl(Engine& e)
        : engine(e), journal(e.journal()), reader(journal.Open({.keepsList = true})), world(b2Vec2(0, -9.81f)) {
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
    // Lists what moved or changed among the objects the world mirrors (and their parents).
    ChangeJournal& journal;
    ChangeJournal::Reader reader;
    b2World world;
    uint32_t masks[32];
    // Counts bodies switched on or off: colliders look for their body again.
    uint64_t rbGeneration = 0;
    // A collider or body came or went since the last sync: shapes may attach anew.
    bool attachPending = false;
    // Counts changes to which shapes sit on which bodies.
    uint64_t layout = 0;
    std::vector<Event> deliveringSwept, deliveringSolved;  // reused by AfterPhysicsStep
    SlotList<Rigidbody2D, &Rigidbody2D::worldSlot_> rbs;
    std::vector<Rigidbody2D*> pendingRbs;  // switched on while the solver was locked
    // Every body of a Rigidbody2D (owned), in the order made, and those the step
    // and the frame's end look at.
    SlotList<Body, &Body::slot> bodies;
    SlotList<Body, &Body::rbSlot> rbBodies;
    // Colliders with no Rigidbody2D put their shapes, in world space, on a few
    // shared static bodies, so the solver's list of bodies holds hardly more than
    // those that may move. A few, not one: the solver finds a shape to free by
    // walking its body's list. Made with their first shape, freed with their last.
    static constexpr size_t kShapesPerShared = 128;
    std::vector<Body*> shared;
    static bool isShared(const Body* b) { return b && !b->tf; }
    Body& sharedBody();
    void releaseShared(Body* b);
    // Pairs whose contact must not begin anew: a lone collider moved, and its
    // shapes, made again, still touch what they touched. Let go after the next step.
    std::vector<std::pair<Fixture*, Fixture*>> heldPairs;
    void holdContacts(Fixture& f);
    void releaseHeld();
    void dropHeld(Fixture& f);
    // The continuous kinematic ones: the frame's end looks at these alone.
    SlotList<Body, &Body::sweepSlot> sweepers;
    // Keeps `body` in or out of the sweepers; one that starts sweeping starts where it stands.
    void noteSweeps(Body& body) {
        if (body.sweeps() == sweepers.contains(&body)) return;
        if (!body.sweeps()) {
            sweepers.erase(&body);
            return;
        }
        sweepers.push(&body);
        body.path.clear();
        body.lastSweepPos = frameEnd(body);
    }
    // Counts every change to where the solver's shapes stand (made, reshaped,
    // moved, switched, freed, a step): while it stands still a query's answer does.
    uint64_t shapesVersion = 0;
    // The last point query: a frame's taps ask the same point once per virus.
    struct PointQuery {
        bool valid = false;
        Vector2 point;
        uint64_t version = 0;
        std::vector<Collider2D*> hits;
    } lastPointQuery;
    const std::vector<Collider2D*>& pointHits(Vector2 point);
    // What changed since the last sync: only these are visited.
    SlotList<Fixture, &Fixture::dirtySlot> dirtyFixtures;
    SlotList<Body, &Body::dirtySlot> dirtyBodies;
    uint64_t fixtureSerial = 0;
    std::vector<Transform*> queuedScratch;
    std::vector<Fixture*> fixtureScratch;
    std::vector<Body*> bodyScratch;
    void markFixture(Fixture& f) {
        if (!dirtyFixtures.contains(&f)) dirtyFixtures.push(&f);
    }
    void markBody(Body& b) {
        if (!dirtyBodies.contains(&b)) dirtyBodies.push(&b);
    }
    void markMass(Body& b) {
        if (!b.tf) return;  // the shared static body weighs nothing
        b.massDirty = true;
        markBody(b);
    }
    std::unordered_map<const Transform*, Node> nodes;
    Node* findNode(const Transform& t) {
        auto it = nodes.find(&t);
        return it == nodes.end() ? nullptr : &it->second;
    }
    const Node* findNode(const Transform& t) const {
        auto it = nodes.find(&t);
        return it == nodes.end() ? nullptr : &it->second;
    }
    Node& nodeOf(Transform& t) {
        auto [it, made] = nodes.try_emplace(&t);
        if (made) {
            it->second.transform = &t;
            // Newly followed, it is visited by the next sync.
            journal.Follow(reader, t);
        }
        return it->second;
    }
    template <class T>
    void leaveNode(Transform& t, std::vector<T*> Node::*list, T* item) {
        auto it = nodes.find(&t);
        if (it == nodes.end()) return;
        std::erase(it->second.*list, item);
        if (it->second.bodies.empty() && it->second.fixtures.empty()) {
            journal.Unfollow(reader, t);
            nodes.erase(it);
        }
    }
    // Marks what a changed transform's subtree holds.
    void collect(Transform& t) {
        if (!journal.followedBelow(reader, t)) return;
        if (Node* n = findNode(t)) {
            for (Body* b : n->bodies) markBody(*b);
            for (Fixture* f : n->fixtures) markFixture(*f);
        }
        for (Transform* c : t.children()) collect(*c);
    }
    // The objects outlive the world: they must not count as followed by it.
    void dropNodes() {
        for (auto& entry : nodes) journal.Unfollow(reader, *entry.second.transform);
        nodes.clear();
    }
    ~Impl() override {
        for (Fixture* f : fixtures.slots()) delete f;
        for (Body* b : bodies.slots()) delete b;
        for (Body* b : shared) delete b;
    }
    // Every collider's record (owned), in the order made; and those whose last
    // sweep ended on something, the only ones a leaving collider must be taken out of.
    SlotList<Fixture, &Fixture::slot> fixtures;
    SlotList<Fixture, &Fixture::sweepSlot> sweepHolders;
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

    // Contact delivery (PhysicsContacts.cpp).
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
    void BeginContact(b2Contact* c) override;
    void EndContact(b2Contact* c) override;

    // Bodies (PhysicsBodies.cpp).
    Body* makeBody(Rigidbody2D* rb);
    // Puts a shapeless dynamic body out of the solver, and back once it has shapes.
    static void updateFree(Body& body);
    // One step of a free body, as the solver would take it.
    void integrateFree(Body& body, float dt);
    static void attach(Fixture& f, Body* body);
    void destroyBody(Body* body);
    void applySettings(Body& body);
    void applyMass(Body& body);
    static void noteSynced(Body& body);
    void pushPose(Body& body);
    void writeBack(Body& body);
    // The body's subtree mirrors nothing but the body and the shapes on it.
    bool ridesAlone(Body& body);
    bool findRidesAlone(const Body& body) const;

    // Colliders' shapes on their bodies (PhysicsShapes.cpp).
    void bodySpacePieces(Fixture& f, Body& body, std::vector<Piece>& out);
    void destroyParts(Fixture& f);
    void syncFixture(Fixture& f);
    void rebuildShapes(Fixture& f);
    void syncSettings(Fixture& f);

    // Every solver fixture a box query meets (the sweep and the world's queries).
    struct QueryAll final : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    };

    // The continuous sweep of kinematic triggers (PhysicsSweep.cpp).
    void sweptHits(const Fixture& self, const b2Shape* shape, Vector2 a, Vector2 b, float angle,
                   std::vector<Fixture*>& hits);
    // Where the body is headed by the end of this frame.
    static Vector2 frameEnd(const Body& body) { return body.moving ? body.target : body.transform().position().xy(); }
    void sweep(Body& body);

    // Delivery (PhysicsContacts.cpp): whether a side may still hear of a contact.
    static bool alive(Collider2D* c) {
        return c && !c->isMarkedForDestroy() && !c->gameObject().isMarkedForDestroy() && c->isActiveAndEnabled();
    }

    // The collider's object is still there (its collider may be off).
    static bool present(Collider2D* c) {
        return c && !c->isMarkedForDestroy() && !c->gameObject().isMarkedForDestroy() &&
               c->gameObject().activeInHierarchy();
    }

    // Calls the contact callbacks of `self`'s object (and of its body's object).
    static void deliver(Collider2D& self, Collider2D& other, bool trigger, bool selfSwept, bool otherSwept);

    PhysicsWorld* owner = nullptr;
};

}  // namespace engine
