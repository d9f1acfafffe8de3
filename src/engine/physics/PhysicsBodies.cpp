// The world's solver bodies: made, set up, weighed and kept in step with their objects.
#include "engine/physics/FreeBodyStep.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Finds room for a collider without a Rigidbody2D, looking at the newest shared body first.
// Another static body is made only when each existing one already holds kShapesPerShared
// colliders.
Body& PhysicsWorld::Impl::sharedBody() {
    for (auto it = shared.rbegin(); it != shared.rend(); ++it)
        if ((*it)->attached.size() < kShapesPerShared) return **it;
    // A new value of layout makes the answers cached by ridesAlone() out of date.
    ++layout;
    auto* body = new Body;
    b2BodyDef def;
    def.type = b2_staticBody;
    // Leads from the solver's body back to this record.
    def.userData.pointer = reinterpret_cast<uintptr_t>(body);
    body->b = world.CreateBody(&def);
    shared.push_back(body);
    return *body;
}

// Does nothing for a body that is not shared or still has colliders. Otherwise it frees b, and the
// caller must not use the pointer again.
void PhysicsWorld::Impl::releaseShared(Body* b) {
    if (!isShared(b) || !b->attached.empty()) return;
    ++layout;
    world.DestroyBody(b->b);
    std::erase(shared, b);
    delete b;
}

Body* PhysicsWorld::Impl::makeBody(Rigidbody2D* rb) {
    ++layout;
    auto body = std::make_unique<Body>();
    body->rb = rb;
    body->tf = &rb->transform();
    Transform& t = body->transform();
    const Vector3 pos3 = t.position();
    const Vector2 pos = pos3.xy();
    const float angle = t.eulerAngles().z;
    b2BodyDef def;
    def.position = toB2(pos);
    def.angle = angle * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(body.get());
    def.type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                             : b2_staticBody;
    def.gravityScale = rb->gravityScale_;
    def.linearDamping = rb->linearDamping_;
    def.angularDamping = rb->angularDamping_;
    def.fixedRotation = rb->freezeRotation_;
    // Only a dynamic body is made a bullet, which the solver also sweeps against other moving
    // bodies.
    def.bullet =
        rb->bodyType_ == RigidbodyType2D::Dynamic && rb->detectionMode_ == CollisionDetectionMode2D::Continuous;
    def.linearVelocity = toB2(rb->velocity_);
    def.angularVelocity = rb->angularVelocity_ * kDegToRad;
    body->b = world.CreateBody(&def);
    // The pose as the object reports it, in degrees, so that pushPose() can compare it exactly
    // with a later one without a conversion in between.
    body->syncedPos = pos;
    body->syncedZ = pos3.z;
    body->syncedAngle = angle;
    body->lastSweepPos = pos;
    noteSynced(*body);
    // Nothing is attached yet, so a dynamic body starts out free and disabled in the solver.
    updateFree(*body);
    // Pushes given before the body existed go to the solver and to the record's own sums, since
    // integrateFree() reads only the latter.
    if (rb->pendingForce_.sqrMagnitude() > 0) {
        body->b->ApplyForceToCenter(toB2(rb->pendingForce_), true);
        body->force += toB2(rb->pendingForce_);
    }
    body->torque += rb->pendingTorque_;
    if (rb->pendingTorque_ != 0) body->b->ApplyTorque(rb->pendingTorque_, true);
    // Cleared so that a body made later for the same component does not receive them a second
    // time.
    rb->pendingForce_ = {};
    rb->pendingTorque_ = 0;
    // From here on the lists hold a plain pointer, and destroyBody() is what deletes it.
    Body* raw = body.release();
    bodies.push(raw);
    rbBodies.push(raw);
    noteSweeps(*raw);
    nodeOf(*raw->tf).bodies.push_back(raw);
    markBody(*raw);  // weighed at the next sync
    return raw;
}

// Raises the count of each touching pair this collider is in, so the pair outlasts the loss of its
// present contacts: a count of 1 becomes 2, and a single decrement no longer brings it to 0.
// releaseHeld() takes the extra count off again.
void PhysicsWorld::Impl::holdContacts(Fixture& f) {
    for (auto& [pair, count] : touching)
        if (pair.first == &f || pair.second == &f) {
            ++count;
            heldPairs.push_back(pair);
        }
}

void PhysicsWorld::Impl::releaseHeld() {
    // A pair may have left the map in the meantime, hence the lookup. One that was held twice is
    // listed twice and gives back one count per entry.
    for (const auto& pair : heldPairs)
        if (auto it = touching.find(pair); it != touching.end() && --it->second <= 0) touching.erase(it);
    heldPairs.clear();
}

// A collider that goes takes its holds along: a new one made at its address must begin afresh.
void PhysicsWorld::Impl::dropHeld(Fixture& f) {
    std::erase_if(heldPairs, [&](const std::pair<Fixture*, Fixture*>& pair) {
        if (pair.first != &f && pair.second != &f) return false;
        // Takes off the count that holdContacts() added; the entry then leaves the list, so
        // releaseHeld() cannot take it off again.
        if (auto it = touching.find(pair); it != touching.end() && --it->second <= 0) touching.erase(it);
        return true;
    });
}

// Moves the record from one body to another, or to none when body is null. It only keeps the lists
// and the free state right; solver shapes are neither made nor destroyed here.
void PhysicsWorld::Impl::attach(Fixture& f, Body* body) {
    if (f.body == body) return;
    if (f.body) {
        std::erase(f.body->attached, &f);
        updateFree(*f.body);
    }
    f.body = body;
    if (body) {
        body->attached.push_back(&f);
        updateFree(*body);
    }
}

// A body is free when it is dynamic, belongs to a Rigidbody2D and has no colliders. It is then
// disabled in the solver and moved by integrateFree() instead, so this must run after a change of
// type or of the attached list.
void PhysicsWorld::Impl::updateFree(Body& body) {
    const bool free = body.rb && body.b->GetType() == b2_dynamicBody && body.attached.empty();
    if (free == body.free) return;
    body.free = free;
    // Switched back on before its first shape is made, so the shape enters the broadphase as before.
    body.b->SetEnabled(!free);
}

static_assert(kMaxStepTranslation == b2_maxTranslation && kMaxStepRotation == b2_maxRotation,
              "a free body's step caps as the solver does");

// Reads the state from the solver's body, steps it and writes it back. With h 0.02, mass 2,
// gravity scale 1, gravity -9.81, no damping and no force, a body at rest gets k = 0.01 and gm =
// 2, so its velocity becomes -0.1962 and it moves by -0.003924.
void PhysicsWorld::Impl::integrateFree(Body& body, float h) {
    b2Body* b = body.b;
    const float mass = b->GetMass();
    // An inertia of 0 makes kTurn 0, so torque adds no spin to a body whose rotation is frozen.
    const float inertia = b->IsFixedRotation() ? 0.0f : b->GetInertia();
    const FreeStepTerms terms =
        MakeFreeStepTerms(h, mass, b->GetGravityScale(), b->GetLinearDamping(), inertia, b->GetAngularDamping());
    FreeBodyState s{fromB2(b->GetPosition()), fromB2(b->GetLinearVelocity()), b->GetAngle(), b->GetAngularVelocity()};
    StepFreeBody(s, h, fromB2(world.GetGravity()), terms, fromB2(body.force), body.torque);
    b->SetLinearVelocity(toB2(s.velocity));
    b->SetAngularVelocity(s.angularVelocity);
    b->SetTransform(toB2(s.position), s.angle);
}

// The colliders outlive their body: each record is left without one and marked dirty, to be dealt
// with anew. The body leaves each list that holds it before it is deleted, or those lists would
// keep a dangling pointer.
void PhysicsWorld::Impl::destroyBody(Body* body) {
    ++layout;
    for (Fixture* f : body->attached) {
        // Box2D frees the shapes with the body (ending their contacts).
        f->parts.clear();
        f->pieces.clear();
        f->body = nullptr;
        f->dirty = true;
        markFixture(*f);
    }
    body->attached.clear();
    // The shapes are gone, so a cached point query must not be answered from them.
    ++shapesVersion;
    world.DestroyBody(body->b);
    bodies.erase(body);
    rbBodies.erase(body);
    sweepers.erase(body);
    dirtyBodies.erase(body);
    leaveNode(*body->tf, &Node::bodies, body);
    delete body;
}

void PhysicsWorld::Impl::applySettings(Body& body) {
    // Shared bodies have no component to take settings from.
    Rigidbody2D* rb = body.rb;
    if (!rb) return;
    b2Body* b = body.b;
    const b2BodyType type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                            : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                          : b2_staticBody;
    if (b->GetType() != type) {
        b->SetType(type);
        // Box2D stops a body that becomes static, so one that turns kinematic is given the
        // component's velocity again.
        if (type == b2_kinematicBody) {
            b->SetLinearVelocity(toB2(rb->velocity_));
            b->SetAngularVelocity(rb->angularVelocity_ * kDegToRad);
        }
        markMass(body);
        updateFree(body);
    }
    b->SetGravityScale(rb->gravityScale_);
    b->SetLinearDamping(rb->linearDamping_);
    b->SetAngularDamping(rb->angularDamping_);
    if (b->IsFixedRotation() != rb->freezeRotation_) {
        b->SetFixedRotation(rb->freezeRotation_);
        markMass(body);
    }
    b->SetBullet(type == b2_dynamicBody && rb->detectionMode_ == CollisionDetectionMode2D::Continuous);
    for (Fixture* f : body.attached) applyFilter(*f);
    noteSweeps(body);
    // A sleeping body would not respond to the new settings until something else woke it.
    b->SetAwake(true);
    // Comes last because SetType and SetFixedRotation make Box2D work out the mass from the shapes
    // again.
    applyMass(body);
}

// Bodies weigh what the component says, whatever the shapes' area.
void PhysicsWorld::Impl::applyMass(Body& body) {
    body.massDirty = false;
    if (!body.rb || body.b->GetType() != b2_dynamicBody) return;
    // Starts from what the shapes' densities give, to get their centre and inertia; only the total
    // is then replaced.
    body.b->ResetMassData();
    b2MassData md;
    body.b->GetMassData(&md);
    // The floor keeps the mass above 0, which Box2D would otherwise replace with 1.
    const float m = std::max(body.rb->mass_, 1e-4f);
    if (md.mass > 0) {
        // Inertia grows in step with mass: shapes of mass 4 and inertia 2 under a component mass
        // of 1 give 0.5.
        md.I *= m / md.mass;
    } else {
        // The shapes give no mass, as when there are none, so the centre is the body's origin and
        // the inertia a tenth of the mass: 0.2 for a mass of 2.
        md.center.SetZero();
        md.I = 0.1f * m;
    }
    md.mass = m;
    body.b->SetMassData(&md);
}

// Remembers both sides as they stand now. pushPose() compares the object with the key, and
// writeBack() compares the solver's body with b2Pos and b2Angle, so this has to follow each move
// that either of them makes.
void PhysicsWorld::Impl::noteSynced(Body& body) {
    body.key.take(*body.tf);
    body.b2Pos = body.b->GetPosition();
    body.b2Angle = body.b->GetAngle();
}

// Hands the body a pose game code gave its object since the last sync.
void PhysicsWorld::Impl::pushPose(Body& body) {
    if (body.key.matches(*body.tf, kAllLevels)) return;
    Transform& t = body.transform();
    const Vector3 p3 = t.position();
    const Vector2 p = p3.xy();
    const float a = t.eulerAngles().z;
    body.syncedZ = p3.z;
    // The key can differ although position and angle are the same, for example after a change of z
    // alone. The solver's body is then left undisturbed and may stay asleep.
    if (p != body.syncedPos || a != body.syncedAngle) {
        body.b->SetTransform(toB2(p), a * kDegToRad);
        ++shapesVersion;
        body.b->SetAwake(true);
        if (body.sweeps()) body.path.push_back(p);
        body.syncedPos = p;
        body.syncedAngle = a;
    }
    noteSynced(body);
}

// Only right after a sync and a step: the object then still stands where
// the sync found it (syncedPos, syncedZ, syncedAngle).
void PhysicsWorld::Impl::writeBack(Body& body) {
    const b2Vec2 bp = body.b->GetPosition();
    const float angle = body.b->GetAngle();
    // Compared bit for bit on purpose: any move by the solver, however small, is to be carried
    // over.
    if (bp == body.b2Pos && angle == body.b2Angle) return;  // the solver left it where it was
    Transform& t = body.transform();
    // Asked before the setters below, because they queue the transform themselves and would hide
    // whether it was waiting already.
    const bool wasQueued = journal.listed(reader, t);
    const Vector2 p = fromB2(bp);
    if (p != body.syncedPos) {
        t.setPosition(Vector3(p.x, p.y, body.syncedZ));
        // Read back, since going through a parent's transform can round the value. Storing the
        // requested one could make the next sync take the difference for a move by game code.
        const Vector3 now = t.position();
        body.syncedPos = now.xy();
        body.syncedZ = now.z;
    }
    // Turns too small to matter skip the trip through Euler angles, and the object keeps the angle
    // it has.
    if (std::fabs(angle - body.preStepAngle) > 1e-7f) {
        const Vector3 e = t.eulerAngles();
        t.setEulerAngles(Vector3(e.x, e.y, angle * kRadToDeg));
        body.syncedAngle = t.eulerAngles().z;
    }
    noteSynced(body);
    // The solver's own move is seen: when the subtree holds nothing but this body
    // and the shapes that ride on it (a falling virus and its shield, a flying
    // bubble), the next sync would find nothing to do there.
    if (!wasQueued && !attachPending && ridesAlone(body)) journal.Unlist(reader, t);
}

// The full check runs again only when the layout or the number of followed objects below has
// changed; otherwise the last answer stands.
bool PhysicsWorld::Impl::ridesAlone(Body& body) {
    const uint32_t below = journal.followedBelow(reader, *body.tf);
    if (body.aloneLayout != layout || body.aloneBelow != below) {
        body.alone = findRidesAlone(body);
        body.aloneLayout = layout;
        body.aloneBelow = below;
    }
    return body.alone;
}

bool PhysicsWorld::Impl::findRidesAlone(const Body& body) const {
    const Transform& t = *body.tf;
    const Node* n = findNode(t);
    if (!n || n->bodies.size() != 1) return false;
    // Every other object below with a record must hold only shapes of this body.
    uint32_t others = 0;
    // Counts objects, not colliders: two colliders on one child and one on another give 2. With
    // the body's own object, followedBelow() must then be 3; a higher number means something else
    // down there is followed too.
    for (size_t i = 0; i < body.attached.size(); ++i) {
        const Transform* ct = body.attached[i]->ct;
        if (ct == &t) continue;
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = body.attached[j]->ct == ct;
        if (!seen) ++others;
    }
    if (journal.followedBelow(reader, t) != 1 + others) return false;
    // And each of those must be wholly this body's (no shape still looking for one).
    for (const Fixture* f : body.attached) {
        // A dirty shape still has work waiting for the next sync, so the object must stay queued.
        if (f->dirty || f->body != &body) return false;
        if (f->ct == &t) continue;
        const Node* cn = findNode(*f->ct);
        if (!cn || !cn->bodies.empty()) return false;
        for (const Fixture* g : cn->fixtures)
            if (g->body != &body) return false;
    }
    // The body's own object may also carry a collider that is attached elsewhere or nowhere yet.
    for (const Fixture* g : n->fixtures)
        if (g->body != &body) return false;
    return true;
}

}  // namespace engine
