/*
 * Checks how an outline is cut into convex polygons that Box2D accepts, and which polygons are
 * refused. Since a shape can be cut in many ways, the tests mostly check properties instead of
 * exact pieces: each must be convex, counter-clockwise and within the solver's corner limit, and
 * their areas must add up to that of the shape. The helpers compute area and turning direction
 * independently of the code under test.
 */
#include "engine/physics/ConvexPieces.h"

#include <box2d/b2_settings.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::Vector2;
using engine::detail::convexPieces;
using engine::detail::usablePolygon;

namespace {

using Polygon = std::vector<Vector2>;

// Shoelace formula with a sign: counter-clockwise outlines give a positive area, clockwise ones a
// negative. The counter-clockwise unit square sums to 2, and half of that is 1.
float area(const Polygon& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - u.y * v.x;
    }
    return a * 0.5f;
}

// Every corner turns left (counter-clockwise and convex).
bool convexCcw(const Polygon& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // The cross product of two successive edges is negative for a right turn; the small
        // tolerance lets straight corners and rounding pass.
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-6f) return false;
    }
    return true;
}

// Corners run counter-clockwise, and the first is not repeated at the end.
Polygon circleOf(int corners, float r) {
    Polygon p;
    for (int i = 0; i < corners; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

}  // namespace

TEST(ConvexPieces, CoverThePolygonWithConvexPiecesTheSolverTakes) {
    struct Case {
        std::string name;
        Polygon shape;
        size_t pieces;  // 0: any number
    };
    const Case cases[] = {
        {"square, counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"concave L", {{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}}, 0},
        {"arrow head", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}, 0},
        {"convex, too many corners", circleOf(12, 1), 0},
    };
    for (const auto& c : cases) {
        std::vector<Polygon> out;
        convexPieces(c.shape, out);
        ASSERT_FALSE(out.empty()) << c.name;
        if (c.pieces) {
            EXPECT_EQ(out.size(), c.pieces) << c.name;
        }
        float total = 0;
        for (const auto& piece : out) {
            EXPECT_TRUE(convexCcw(piece)) << c.name;
            EXPECT_LE(piece.size(), static_cast<size_t>(b2_maxPolygonVertices)) << c.name;
            EXPECT_GT(area(piece), 0) << c.name;
            total += area(piece);
        }
        // The clockwise square has a negative area, hence fabs. A gap between pieces would make
        // the total too small and an overlap too large.
        EXPECT_NEAR(total, std::fabs(area(c.shape)), 1e-4f) << c.name << ": the pieces cover the shape once";
    }
}

TEST(ConvexPieces, RepeatedPointsAreDroppedAndTooFewGiveNothing) {
    std::vector<Polygon> out;
    convexPieces({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 4u) << "the doubled corner and the closing point go";

    // Emptied by hand, so the check below does not depend on convexPieces clearing old results.
    out.clear();
    convexPieces({{0, 0}, {1, 0}, {1, 0}}, out);
    EXPECT_TRUE(out.empty()) << "two distinct points are no polygon";
}

TEST(ConvexPieces, DegenerateOrWeldedPiecesAreRefused) {
    EXPECT_TRUE(usablePolygon({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_FALSE(usablePolygon({{0, 0}, {1, 0}, {2, 0}})) << "no area";
    // The second and third points are a tenth of b2_linearSlop apart, close enough for Box2D to
    // merge them.
    EXPECT_FALSE(usablePolygon({{0, 0}, {1, 0}, {1, 0.1f * b2_linearSlop}, {0, 1}})) << "points the solver welds";
    EXPECT_FALSE(usablePolygon({{0, 0}, {1, 0}})) << "too few points";
    // This polygon is convex and has area, so one corner over the limit is the only ground for
    // refusal.
    EXPECT_FALSE(usablePolygon(circleOf(b2_maxPolygonVertices + 1, 1))) << "too many points";
}
