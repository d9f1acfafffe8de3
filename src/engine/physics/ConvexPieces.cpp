/*
 * Turns the outline of a polygon into convex pieces for the solver. convexPieces drops repeated
 * points, makes the winding counter-clockwise, and passes a small convex outline through whole or
 * cuts triangles off it; usablePolygon is a separate test of whether Box2D would take a piece as
 * it is.
 */
#include "engine/physics/ConvexPieces.h"

#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for counter-clockwise points: the square (0,0), (1,0), (1,1), (0,1) gives
// (0+1+1+0)/2 = 1.
float signedArea(const std::vector<Vector2>& pts) {
    float a = 0;
    for (size_t i = 0; i < pts.size(); ++i) a += cross(pts[i], pts[(i + 1) % pts.size()]);
    return a * 0.5f;
}

// Expects counter-clockwise points, where a right turn has a negative cross product. The small
// tolerance lets nearly straight corners pass.
bool isConvex(const std::vector<Vector2>& pts) {
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
        if (cross(pts[(i + 1) % n] - pts[i], pts[(i + 2) % n] - pts[(i + 1) % n]) < -1e-7f) return false;
    return true;
}

}  // namespace

bool usablePolygon(const std::vector<Vector2>& pts) {
    if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j)
            if ((pts[i] - pts[j]).sqrMagnitude() < weld * weld) return false;
    return std::fabs(signedArea(pts)) > 1e-6f;
}

namespace {

// Expects a counter-clockwise triangle. Points on an edge count as inside, so a corner that
// touches a candidate ear blocks it.
bool pointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

}  // namespace

void convexPieces(std::vector<Vector2> pts, std::vector<std::vector<Vector2>>& out) {
    std::vector<Vector2> clean;
    for (auto p : pts)
        if (clean.empty() || (p - clean.back()).sqrMagnitude() > 1e-12f) clean.push_back(p);
    while (clean.size() > 1 && (clean.front() - clean.back()).sqrMagnitude() <= 1e-12f) clean.pop_back();
    if (clean.size() < 3) return;
    // The convexity, reflex and triangle tests below all read a left turn as positive.
    if (signedArea(clean) < 0) std::reverse(clean.begin(), clean.end());
    if (clean.size() <= static_cast<size_t>(b2_maxPolygonVertices) && isConvex(clean)) {
        out.push_back(clean);
        return;
    }
    std::vector<Vector2> poly = clean;
    int guard = static_cast<int>(poly.size()) * static_cast<int>(poly.size());
    // Each pass cuts one corner or ends the loop. An L shape with 6 corners loses three ears and
    // leaves the last triangle, four pieces in all.
    while (poly.size() > 3 && guard-- > 0) {
        const size_t n = poly.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            Vector2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
            if (cross(b - a, c - b) <= 0) continue;  // reflex corner
            bool inside = false;
            for (size_t j = 0; j < n && !inside; ++j) {
                // The ear's own three corners lie on its edge and would always block it.
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                inside = pointInTriangle(poly[j], a, b, c);
            }
            if (inside) continue;
            out.push_back({a, b, c});
            poly.erase(poly.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon; keep what was clipped
    }
    if (poly.size() == 3) out.push_back(poly);
}

}  // namespace engine::detail
