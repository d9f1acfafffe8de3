/*
 * Ties a collider to the physics world of the current engine. OnEnable() registers it there, and
 * OnDisable(), OnDestroy() or the destructor reports it gone. The setters store a value and mark
 * the transform as changed, which leaves the solver's shapes to the world's next sync.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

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
    // Cleared so that the destructor does not report the collider again.
    world_ = nullptr;
}

// Settings the world reads at its next sync count as changes.
void Collider2D::setIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    transform().NoteChange();
}
void Collider2D::setOffset(Vector2 offset) {
    offset_ = offset;
    shapeChanged();
}
void Collider2D::setDensity(float d) {
    density_ = std::max(d, 0.0f);
    transform().NoteChange();
}
void Collider2D::setFriction(float f) {
    friction_ = std::max(f, 0.0f);
    transform().NoteChange();
}
void Collider2D::setBounciness(float b) {
    bounciness_ = math::Clamp01(b);
    transform().NoteChange();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Starts at the collider's own object and climbs. A disabled body is passed over, so one
    // further up can take its place.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!world_ || !fixture_) return false;
    world_->Sync();
    // Tested again because the sync may have changed it.
    if (!fixture_) return false;
    for (b2Fixture* part : fixture_->parts)
        if (part->TestPoint(toB2(point))) return true;
    return false;
}

}  // namespace engine
