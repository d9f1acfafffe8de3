#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

namespace detail {
struct Body;     // the solver's body behind a Rigidbody2D, or one shared by lone colliders
struct Fixture;  // the solver's shapes behind a Collider2D
}  // namespace detail

// A simulated body. Created when the component becomes active and enabled,
// removed when it stops being so; it moves its object after each fixed step.
class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void setIsKinematic(bool kinematic) {
        setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float mass() const { return mass_; }
    void setMass(float mass);
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const { return detectionMode_; }
    // Continuous: a dynamic body becomes a bullet. A kinematic body's triggers
    // are swept once a frame along every place it was sent to that frame, while
    // they are enabled at the frame's end; what they crossed is reported in the
    // next fixed step (even if switched off by then), once per overlap.
    void setCollisionDetectionMode(CollisionDetectionMode2D mode);

    // Force: acts for the next fixed step only. Impulse: changes velocity at once.
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    // The body reaches `target` on the next fixed step.
    void MovePosition(Vector2 target);
    void MoveRotation(float degrees);
    Vector2 position() const;
    // Teleports the body (and its object) now.
    void setPosition(Vector2 p);
    // As setPosition, but a continuous body's sweep this frame starts at `p`:
    // the jump is not swept, and what lies at `p` is met at the frame's end.
    void JumpTo(Vector2 p);
    // Degrees, counter-clockwise.
    float rotation() const;
    void setRotation(float degrees);
    Vector2 velocity() const;
    void setVelocity(Vector2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    CollisionDetectionMode2D detectionMode_ = CollisionDetectionMode2D::Discrete;
    float gravityScale_ = 1, mass_ = 1, linearDamping_ = 0, angularDamping_ = 0.05f;
    bool freezeRotation_ = false;
    Vector2 velocity_{};
    float angularVelocity_ = 0;
    // Pushes asked for before the body exists; handed over when it is made.
    Vector2 pendingForce_{};
    float pendingTorque_ = 0;
    PhysicsWorld* world_ = nullptr;
    detail::Body* body_ = nullptr;
    size_t worldSlot_ = SIZE_MAX;  // place in the world's list of bodies
};

}  // namespace engine
