/*
 * Each collider appends one shape in local space, shifted by offset(), to the caller's list
 * without clearing it. Setters end with shapeChanged(), which reports that shapes built earlier
 * are out of date.
 */
#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace engine {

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
    // A size of (-2, 1) becomes (2, 1); one negative side would turn the corner order below
    // clockwise.
    size_ = Vector2(std::fabs(s.x), std::fabs(s.y));
    shapeChanged();
}
void BoxCollider2D::localShapes(std::vector<LocalShape>& out) const {
    const Vector2 h = size_ * 0.5f, o = offset();
    LocalShape s;
    // Counter-clockwise from the lower left: size (2, 1) at offset (3, 0) spans x 2 to 4 and y
    // -0.5 to 0.5.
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

}  // namespace engine
