#include "engine/physics/PhysicsWorld.h"

#include <sys/time.h>

#include <atomic>
#include <string>

#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) { impl_->owner = this; }

PhysicsWorld::~PhysicsWorld() {
    impl_->dropNodes();
    for (auto* rb : impl_->rbs.slots()) {
        if (!rb) continue;
        rb->world_ = nullptr;
        rb->body_ = nullptr;
        rb->worldSlot_ = SIZE_MAX;
    }
    for (Fixture* f : impl_->fixtures.slots()) {
        if (!f) continue;
        f->collider->world_ = nullptr;
        f->collider->fixture_ = nullptr;
    }
    impl_->world.SetContactListener(nullptr);
}

void PhysicsWorld::bodyEnabled(Rigidbody2D& rb) {
    ++impl_->rbGeneration;
    ++impl_->layout;
    impl_->attachPending = true;
    rb.transform().NoteChange();  // colliders below look for their body again
    if (!impl_->rbs.contains(&rb)) impl_->rbs.push(&rb);
    if (rb.body_) return;
    if (impl_->world.IsLocked())
        impl_->pendingRbs.push_back(&rb);
    else
        rb.body_ = impl_->makeBody(&rb);
}

void PhysicsWorld::bodyDisabled(Rigidbody2D& rb) {
    ++impl_->rbGeneration;
    ++impl_->layout;
    impl_->attachPending = true;
    rb.transform().NoteChange();
    impl_->rbs.erase(&rb);
    if (!impl_->pendingRbs.empty()) std::erase(impl_->pendingRbs, &rb);
    if (rb.body_) {
        impl_->destroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    rb.velocity_ = {};
    rb.angularVelocity_ = 0;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody2D& rb) {
    rb.transform().NoteChange();
    if (rb.body_) impl_->applySettings(*rb.body_);
}

void PhysicsWorld::colliderEnabled(Collider2D& c) {
    if (c.fixture_) return;
    impl_->attachPending = true;
    ++impl_->layout;
    auto* f = new Fixture;
    f->collider = &c;
    f->ct = &c.transform();
    f->serial = ++impl_->fixtureSerial;
    c.fixture_ = f;
    impl_->nodeOf(c.transform()).fixtures.push_back(f);
    impl_->markFixture(*f);
    impl_->fixtures.push(f);
}

void PhysicsWorld::colliderDisabled(Collider2D& c) {
    Fixture* f = c.fixture_;
    if (!f) return;
    ++impl_->shapesVersion;
    ++impl_->layout;
    Body* old = f->body;
    impl_->destroyParts(*f);
    impl_->dropHeld(*f);
    Impl::attach(*f, nullptr);
    impl_->releaseShared(old);
    impl_->dirtyFixtures.erase(f);
    impl_->leaveNode(*f->ct, &Node::fixtures, f);
    c.fixture_ = nullptr;
    impl_->fixtures.erase(f);
    impl_->sweepHolders.erase(f);
    delete f;
    // A sweep that touched it meets it anew once it is back.
    for (Fixture* other : impl_->sweepHolders.slots())
        if (other) std::erase_if(other->sweepTouching, [&](const Ref<Collider2D>& r) { return r.get() == &c || !r; });
}

void PhysicsWorld::Sync() {
    Impl& m = *impl_;
    if (m.world.IsLocked()) return;
    // Only what moved, switched or changed since the last sync is visited.
    m.journal.Take(m.reader, m.queuedScratch);
    for (Transform* t : m.queuedScratch)
        if (t) m.collect(*t);
    if (m.pendingRbs.empty() && m.dirtyFixtures.empty() && m.dirtyBodies.empty()) return;
    for (auto* rb : m.pendingRbs)
        if (!rb->body_) rb->body_ = m.makeBody(rb);
    m.pendingRbs.clear();
    // In the order they were made, so the solver meets the changes as a visit of
    // every collider and body would hand them over. Most of the world changed (a
    // crowd falling): walk it in order; a few: sort them.
    auto take = [](auto& list, const auto& all, auto& out, auto before) {
        list.compact();
        out.clear();
        if (list.size() * 4 > all.size()) {
            for (const auto& x : all)
                if (x && list.contains(&*x)) out.push_back(&*x);
        } else {
            out.assign(list.slots().begin(), list.slots().end());
            std::sort(out.begin(), out.end(), before);
        }
        list.clear();
    };
    m.fixtures.compact();
    take(m.dirtyFixtures, m.fixtures.slots(), m.fixtureScratch,
         [](const Fixture* a, const Fixture* b) { return a->serial < b->serial; });
    for (Fixture* f : m.fixtureScratch) m.syncFixture(*f);
    m.attachPending = false;
    m.bodies.compact();
    take(m.dirtyBodies, m.bodies.slots(), m.bodyScratch,
         [](const Body* a, const Body* b) { return a->slot < b->slot; });
    for (Body* b : m.bodyScratch) {
        if (b->massDirty) m.applyMass(*b);
        m.pushPose(*b);
    }
    // What the sync itself made (a collider's own static body) counts as seen.
    m.journal.Take(m.reader, m.queuedScratch);
}

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& m = *impl_;
    Sync();
    if (dt <= 0) return;
    ++m.shapesVersion;
    // Only bodies of a Rigidbody2D can move; the shared static body is left be.
    m.rbBodies.compact();
    const std::vector<Body*>& moving = m.rbBodies.slots();
    for (Body* bp : moving) {
        Body& b = *bp;
        b.preStepAngle = b.b->GetAngle();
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
    if (!m.heldPairs.empty()) m.releaseHeld();
    for (Body* bp : moving) {
        Body& b = *bp;
        if (b.b->GetType() == b2_kinematicBody && (b.moving || b.rotating)) {
            // Land exactly where asked, then carry on at the body's own velocity.
            const b2Vec2 pos = b.moving ? toB2(b.target) : b.b->GetPosition();
            const float ang = b.rotating ? b.targetAngle * kDegToRad : b.b->GetAngle();
            b.b->SetTransform(pos, ang);
            b.b->SetLinearVelocity(toB2(b.rb->velocity_));
            b.b->SetAngularVelocity(b.rb->angularVelocity_ * kDegToRad);
        }
        b.moving = b.rotating = false;
        if (b.free) m.integrateFree(b, dt);
        b.force.SetZero();
        b.torque = 0;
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
    } else if (std::any_of(m.sweepers.slots().begin(), m.sweepers.slots().end(),
                           [&](Body* b) { return b && (m.attachPending || !b->attached.empty()); })) {
        // A sweeping body with no shapes on it (a blade between cuts) has nothing
        // to sweep: the next step's sync is soon enough then.
        Sync();
        synced = !m.world.IsLocked();
        m.sweepers.compact();
        for (Body* bp : std::vector<Body*>(m.sweepers.slots()))
            if (m.sweepers.contains(bp)) m.sweep(*bp);
    }
    // Only a sweeping body is sent along a path or starts a sweep where the last one ended.
    m.sweepers.compact();
    for (Body* bp : m.sweepers.slots()) {
        Body& b = *bp;
        b.path.clear();
        // Right after a sync syncedPos is where the object stands.
        b.lastSweepPos = b.moving ? b.target : synced ? b.syncedPos : b.transform().position().xy();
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
    for (Fixture* f : impl_->fixtures.slots())
        if (f)
            for (auto* part : f->parts) part->Refilter();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !impl_->layersCollide(a, b);
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

namespace {
std::atomic<bool> stepTimingOn{false};
}  // namespace

void PhysicsWorld::setStepTiming(bool on) { stepTimingOn.store(on, std::memory_order_relaxed); }
bool PhysicsWorld::stepTiming() { return stepTimingOn.load(std::memory_order_relaxed); }

PhysicsWorld::StepProfile PhysicsWorld::lastStepProfile() const {
    const b2Profile& p = impl_->world.GetProfile();
    return {p.step, p.broadphase};
}

}  // namespace engine

// The solver library calls its profiling timer through its own symbol table,
// so these definitions stand in for its copies: the same clock while timing is
// on, no clock read at all while it is off. A test checks that they are used.
#if defined(__linux__) || defined(__APPLE__)
b2Timer::b2Timer() { Reset(); }

void b2Timer::Reset() {
    if (!engine::PhysicsWorld::stepTiming()) {
        m_start_sec = m_start_usec = 0;
        return;
    }
    timeval t{};
    gettimeofday(&t, nullptr);
    m_start_sec = static_cast<unsigned long long>(t.tv_sec);
    m_start_usec = static_cast<unsigned long long>(t.tv_usec);
}

float b2Timer::GetMilliseconds() const {
    if (!engine::PhysicsWorld::stepTiming() || (m_start_sec == 0 && m_start_usec == 0)) return 0;
    timeval t{};
    gettimeofday(&t, nullptr);
    const double sec = static_cast<double>(t.tv_sec) - static_cast<double>(m_start_sec);
    const double usec = static_cast<double>(t.tv_usec) - static_cast<double>(m_start_usec);
    return static_cast<float>(1000.0 * sec + 0.001 * usec);
}
#else
// Where the library keeps no start time (the browser) it has no clock either, as in its own copy.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }
#endif
