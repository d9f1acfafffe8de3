/*
 * Declares a collider with a box size, 1 by 1 until set, described to the world through
 * localShapes.
 */
#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void setSize(Vector2 s);

protected:
    void localShapes(std::vector<LocalShape>& out) const override;

private:
    Vector2 size_{1, 1};
};

}  // namespace engine
