#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

namespace detail {
struct Body;     // the solver's body behind a Rigidbody2D, or one shared by lone colliders
struct Fixture;  // the solver's shapes behind a Collider2D
}  // namespace detail

// Base of the shapes. Attaches to the nearest Rigidbody2D on its object or a
// parent; with none its shapes stand on a static body shared with other lone
// colliders. Follows its object's world position, rotation and scale.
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
    void shapeChanged() {
        ++shapeVersion_;
        transform().NoteChange();
    }

private:
    friend class PhysicsWorld;
    uint32_t shapeVersion_ = 0;
    bool isTrigger_ = false;
    Vector2 offset_{};
    float density_ = 1, friction_ = 0.4f, bounciness_ = 0;
    PhysicsWorld* world_ = nullptr;
    detail::Fixture* fixture_ = nullptr;
};

}  // namespace engine
