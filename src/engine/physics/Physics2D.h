#pragma once
// 2D physics: rigid bodies, colliders and contact callbacks. The solver is
// Box2D, kept out of sight behind PhysicsWorld; one world unit is one metre.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

namespace physics_detail {
struct Body;     // the solver's body behind a Rigidbody2D or a lone collider
struct Fixture;  // the solver's shapes behind a Collider2D
}  // namespace physics_detail

// What a collider hit: gameObject, collider and rigidbody are the other side.
struct Collision2D {
    GameObject* gameObject = nullptr;
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;  // this side's collider
    Rigidbody2D* rigidbody = nullptr;     // the other side's body, or none
};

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
    // Linear damping.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    CollisionDetectionMode2D collisionDetectionMode() const { return detectionMode_; }
    // Continuous: a dynamic body becomes a bullet. A kinematic body's triggers
    // are swept once a frame along every place it was sent to that frame, while
    // they are enabled at the frame's end; what they crossed is reported in the
    // next fixed step (even if switched off by then), once per overlap.
    void setCollisionDetectionMode(CollisionDetectionMode2D mode);

    // Force: acts for the next fixed step only. Impulse: changes velocity at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // The body reaches `target` on the next fixed step.
    void MovePosition(Vector2 target);
    void MoveRotation(float degrees);
    Vector2 position() const;
    // Teleports the body (and its object) now.
    void setPosition(Vector2 p);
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
    float gravityScale_ = 1, mass_ = 1, drag_ = 0, angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vector2 velocity_{};
    float angularVelocity_ = 0;
    // Pushes asked for before the body exists; handed over when it is made.
    Vector2 pendingForce_{};
    float pendingTorque_ = 0;
    PhysicsWorld* world_ = nullptr;
    physics_detail::Body* body_ = nullptr;
};

// Base of the shapes. Attaches to the nearest Rigidbody2D on its object or a
// parent; with none it makes a static body of its own. Follows its object's
// world position, rotation and scale.
class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 offset);
    float density() const { return density_; }
    void setDensity(float d);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // The body this collider's shapes sit on, or none for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the world point lies inside (only while active and enabled).
    bool OverlapPoint(Vector2 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A shape in this object's local space (before its scale), offset included.
    // Circles: centre and radius; polygons: points of a simple polygon.
    struct LocalShape {
        bool circle = false;
        Vector2 center{};
        float radius = 0;
        std::vector<Vector2> points;
    };

protected:
    // Read again before the next step or query whenever shapeChanged() was called
    // or the object's (or a parent's) transform changed.
    virtual void localShapes(std::vector<LocalShape>& out) const = 0;
    // What localShapes() gives has changed (a subclass's size setter calls this).
    void shapeChanged() { ++shapeVersion_; }

private:
    friend class PhysicsWorld;
    uint32_t shapeVersion_ = 0;
    bool isTrigger_ = false;
    Vector2 offset_{};
    float density_ = 1, friction_ = 0.4f, bounciness_ = 0;
    PhysicsWorld* world_ = nullptr;
    physics_detail::Fixture* fixture_ = nullptr;
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    void localShapes(std::vector<LocalShape>& out) const override;

private:
    float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void setSize(Vector2 s);

protected:
    void localShapes(std::vector<LocalShape>& out) const override;

private:
    Vector2 size_{1, 1};
};

// A simple polygon (convex or not, any winding); split into convex pieces as needed.
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(std::vector<Vector2> pts);

protected:
    void localShapes(std::vector<LocalShape>& out) const override;

private:
    std::vector<Vector2> points_;
};

// World-wide queries and settings (the running engine's physics world).
class Physics2D {
public:
    // An active, enabled collider containing the point, or none.
    static Collider2D* OverlapPoint(Vector2 point);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    static Collider2D* OverlapCircle(Vector2 center, float radius);
    // Layers 0..31 of GameObject::layer().
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static Vector2 gravity();
    static void setGravity(Vector2 g);
};

}  // namespace engine
