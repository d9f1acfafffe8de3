#pragma once
// Splitting simple polygons into the convex pieces the solver takes.
#include <vector>

#include "engine/core/Math.h"

namespace engine::detail {

// Splits a simple polygon (any winding) into counter-clockwise convex pieces of at
// most the solver's corner count; ear clipping when it is concave or has too many
// corners. Repeated points are dropped; what is not a simple polygon yields the
// pieces clipped before the fault.
void convexPieces(std::vector<Vector2> pts, std::vector<std::vector<Vector2>>& out);
// Box2D welds points closer than half a linear slop and turns a degenerate
// polygon into a unit box; such pieces are refused instead.
bool usablePolygon(const std::vector<Vector2>& pts);

}  // namespace engine::detail
