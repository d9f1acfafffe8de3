#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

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

}  // namespace engine
