#include "engine/physics/PhysicsWorld.h"

#include <string>

#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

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

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

}  // namespace engine
