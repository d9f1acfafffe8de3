/*
 * Settings are stored in the component first and then passed to the physics world, so they hold
 * while no body exists. Calls about motion branch on body_: with one they go to the solver,
 * without one they act on the transform or on the component's own fields. OnEnable finds the world
 * and registers with it; OnDestroy unregisters and forgets it.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

Rigidbody2D::Rigidbody2D() = default;
// After OnDestroy world_ is null and nothing happens here; otherwise the world must drop its
// pointer before this object goes.
Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->bodyDisabled(*this);
}

void Rigidbody2D::OnEnable() {
    world_ = &Engine::current().module<PhysicsWorld>();
    world_->bodyEnabled(*this);
}
// world_ is kept, so settings changed while disabled are still reported to the world.
void Rigidbody2D::OnDisable() {
    if (world_) world_->bodyDisabled(*this);
}
void Rigidbody2D::OnDestroy() {
    if (world_) world_->bodyDisabled(*this);
    world_ = nullptr;
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    // Clears the stored copy, which velocity() returns while there is no body.
    if (type == RigidbodyType2D::Static) velocity_ = {};
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setMass(float mass) {
    // Zero, negative and NaN masses become 0.0001, as AddForce divides by mass_.
    mass_ = mass > 0 ? mass : 1e-4f;
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setLinearDamping(float damping) {
    linearDamping_ = std::max(damping, 0.0f);
    if (world_) world_->bodySettingsChanged(*this);
}
void Rigidbody2D::setAngularDamping(float damping) {
    angularDamping_ = std::max(damping, 0.0f);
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

void Rigidbody2D::AddForce(Vector2 force, ForceMode mode) {
    if (body_) {
        if (mode == ForceMode::Force) {
            body_->b->ApplyForceToCenter(toB2(force), true);
            // Summed here as well, because a dynamic body without shapes is moved by the world's
            // own integration, which takes its forces from the record.
            if (bodyType_ == RigidbodyType2D::Dynamic) body_->force += toB2(force);
        } else {
            body_->b->ApplyLinearImpulseToCenter(toB2(force), true);
        }
        return;
    }
    // Without a body a force waits in pendingForce_, while an impulse changes the stored velocity
    // at once: 6 on a mass of 2 adds 3. Kinematic and static types ignore the impulse.
    if (mode == ForceMode::Force)
        pendingForce_ += force;
    else if (bodyType_ == RigidbodyType2D::Dynamic)
        velocity_ += force / mass_;
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (body_) {
        if (mode == ForceMode::Force) {
            body_->b->ApplyTorque(torque, true);
            if (bodyType_ == RigidbodyType2D::Dynamic) body_->torque += torque;
        } else {
            body_->b->ApplyAngularImpulse(torque, true);
        }
        return;
    }
    if (mode == ForceMode::Force) pendingTorque_ += torque;
}

void Rigidbody2D::MovePosition(Vector2 target) {
    if (!body_) {
        // Not simulated: nothing will step it there, so put it there.
        const Vector3 cur = transform().position();
        transform().setPosition(Vector3(target.x, target.y, cur.z));
        return;
    }
    // Only notes the target; position() is unchanged until a step acts on it. Moves to (1, 0) and
    // then (2, 0) leave (2, 0) as the target, but a sweeping body's path holds both.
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
    // Cancels a waiting MovePosition, which would carry the body away from p again.
    body_->moving = false;
    body_->b->SetTransform(toB2(p), body_->b->GetAngle());
    // Shapes on the body moved with it, so a remembered point query must not be answered from the
    // old version.
    ++world_->impl_->shapesVersion;
    if (body_->sweeps()) body_->path.push_back(p);
    // Records the pose just written as the last synced one, so that it does not count as a new
    // move of the object.
    const Vector3 now = transform().position();
    body_->syncedPos = now.xy();
    body_->syncedZ = now.z;
    body_->syncedAngle = transform().eulerAngles().z;
    PhysicsWorld::Impl::noteSynced(*body_);
}

void Rigidbody2D::JumpTo(Vector2 p) {
    // Must come before the clear below, since it adds p to the path. Places noted earlier this
    // frame are dropped too, and the sweep starts at p.
    setPosition(p);
    if (!body_) return;
    body_->path.clear();
    body_->lastSweepPos = p;
}

float Rigidbody2D::rotation() const { return body_ ? body_->b->GetAngle() * kRadToDeg : transform().eulerAngles().z; }

void Rigidbody2D::setRotation(float degrees) {
    const Vector3 e = transform().eulerAngles();
    transform().setEulerAngles(Vector3(e.x, e.y, degrees));
    if (!body_) return;
    // Cancels a waiting MoveRotation only; a waiting MovePosition stays.
    body_->rotating = false;
    // The solver takes radians: 90 degrees become about 1.571.
    body_->b->SetTransform(body_->b->GetPosition(), degrees * kDegToRad);
    ++world_->impl_->shapesVersion;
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

}  // namespace engine
