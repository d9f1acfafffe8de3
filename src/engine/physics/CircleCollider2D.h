/*
 * Declares a collider with a radius, 0.5 until set, described to the world through localShapes.
 */
#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    void localShapes(std::vector<LocalShape>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
