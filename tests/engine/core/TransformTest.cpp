/*
 * Builds small hierarchies in an Engine and checks where points end up in the world after moves,
 * turns, scales and reparenting. The two table tests share one shape: a root at z -1, a pivot 10
 * to the right of it and an item under the pivot, so the item's world position depends on three
 * levels. The way back, from world to local, is checked through setPosition, InverseTransformPoint
 * and SetParent. Expected values are small enough to work out by hand.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"

namespace {

TEST(Transform, ChildrenKeepTheirWorldPlacementWhenReparented) {
    engine::Engine eng;
    auto* parent = engine::GameObject::Create("parent");
    parent->transform().setPosition({1, 1, 0});
    parent->transform().setLocalScale({2, 2, 1});
    auto* child = engine::GameObject::Create("child");
    child->transform().setPosition({3, 5, 0});
    child->transform().SetParent(&parent->transform());
    EXPECT_EQ(child->transform().position(), engine::Vector3(3, 5, 0));
    // The parent's position is taken off and the rest divided by its scale: (3 - 1) / 2 = 1 and (5
    // - 1) / 2 = 2.
    EXPECT_EQ(child->transform().localPosition(), engine::Vector3(1, 2, 0));
    EXPECT_EQ(parent->transform().GetChild(0), &child->transform());
    EXPECT_EQ(parent->transform().Find("child"), &child->transform());
    EXPECT_EQ(parent->transform().Find("nobody"), nullptr);
}

// Points through a chain of plain, turned and scaled levels, there and back.
TEST(Transform, PointsPassThroughEveryKindOfLevel) {
    engine::Engine eng;
    struct Case {
        engine::Vector3 euler, scale;
        engine::Vector3 local, world;
    };
    // A local point is scaled, then turned, then moved by the pivot and the root. In the last row
    // (1, 1) becomes (2, 1), the half turn makes it (-2, -1), and the pivot's 10 gives (8, -1),
    // with z -1 from the root.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {1, 2, 0}, {11, 2, -1}},    // plain: only moved
        {{0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {10, 1, -1}},   // turned a quarter
        {{0, 0, 0}, {2, 3, 1}, {1, 1, 0}, {12, 3, -1}},    // scaled
        {{0, 0, 180}, {2, 1, 1}, {1, 1, 0}, {8, -1, -1}},  // both
    };
    for (const Case& c : cases) {
        auto* root = engine::GameObject::Create("root");
        root->transform().setPosition({0, 0, -1});
        auto* pivot = engine::GameObject::Create("pivot", &root->transform());
        pivot->transform().setLocalPosition({10, 0, 0});
        pivot->transform().setLocalEulerAngles(c.euler);
        pivot->transform().setLocalScale(c.scale);
        auto* item = engine::GameObject::Create("item", &pivot->transform());
        item->transform().setLocalPosition(c.local);
        const engine::Vector3 w = item->transform().position();
        EXPECT_NEAR(w.x, c.world.x, 1e-5f);
        EXPECT_NEAR(w.y, c.world.y, 1e-5f);
        EXPECT_NEAR(w.z, c.world.z, 1e-5f);
        // Sets a world position one unit to the right, which must be turned into a local one
        // through the pivot. In the scaled row (13, 3, -1) becomes local (1.5, 1, 0), since 3 / 2
        // = 1.5 and 3 / 3 = 1.
        item->transform().setPosition(c.world + engine::Vector3(1, 0, 0));
        const engine::Vector3 back = pivot->transform().InverseTransformPoint(c.world + engine::Vector3(1, 0, 0));
        EXPECT_EQ(item->transform().localPosition(), back);
        // Reading the world position again closes the circle: what was set comes back after
        // passing through the local value.
        EXPECT_NEAR(item->transform().position().x, c.world.x + 1, 1e-5f);
    }
}

// Every way of turning or scaling a level reaches the points below it, and so
// does turning it back.
TEST(Transform, EveryTurnAndScaleReachesThePointsBelow) {
    // One engine serves all the rows, but each builds a root, pivot and item of its own, so no
    // change reaches another row.
    engine::Engine eng;
    struct Case {
        const char* what;
        std::function<void(engine::Transform& pivot)> change;
        engine::Vector3 world;  // of a point one unit right of the pivot
    };
    const Case cases[] = {
        {"rotated",
         [](auto& p) {
             p.Rotate({0, 0, 90});
         },
         {10, 1, -1}},
        {"turned in world space",
         [](auto& p) {
             p.setEulerAngles({0, 0, 90});
         },
         {10, 1, -1}},
        {"turned and turned back",
         [](auto& p) {
             p.setLocalEulerAngles({0, 0, 90});
             // A level that is plain again must act as one. If the first turn lingered, the point
             // would be at (10, 1, -1) and not at (11, 0, -1).
             p.setLocalEulerAngles({0, 0, 0});
         },
         {11, 0, -1}},
        {"scaled and scaled back",
         [](auto& p) {
             p.setLocalScale({2, 2, 1});
             // A scale that lingered would put the point at x = 12, not 11.
             p.setLocalScale({1, 1, 1});
         },
         {11, 0, -1}},
        {"moved under a scaled parent, keeping its size",
         [](auto& p) {
             auto* big = engine::GameObject::Create("big");
             big->transform().setLocalScale({2, 2, 1});
             // By default SetParent keeps the world placement. The pivot stays at x = 10 with its
             // local scale halved to make up for the parent's 2, so the item remains one unit to
             // its right.
             p.SetParent(&big->transform());
         },
         {11, 0, -1}},
        {"moved under a scaled parent, taking its scale",
         [](auto& p) {
             auto* big = engine::GameObject::Create("big");
             big->transform().setLocalScale({2, 2, 1});
             // With false the local values are kept instead: (10 + 1) * 2 = 22. The root is no
             // longer above the pivot, so z is 0 and not -1.
             p.SetParent(&big->transform(), false);
         },
         {22, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* root = engine::GameObject::Create("root");
        root->transform().setPosition({0, 0, -1});
        auto* pivot = engine::GameObject::Create("pivot", &root->transform());
        pivot->transform().setLocalPosition({10, 0, 0});
        auto* item = engine::GameObject::Create("item", &pivot->transform());
        item->transform().setLocalPosition({1, 0, 0});
        c.change(pivot->transform());
        const engine::Vector3 w = item->transform().position();
        EXPECT_NEAR(w.x, c.world.x, 1e-5f);
        EXPECT_NEAR(w.y, c.world.y, 1e-5f);
        EXPECT_NEAR(w.z, c.world.z, 1e-5f);
    }
}

TEST(Transform, GetChildOutOfRangeIsNoneWithALogLine) {
    engine::Engine eng;
    // The errors are provoked on purpose, so they are kept off stderr. The setting is static and
    // outlives this test, hence the switch back at the end.
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    auto* go = engine::GameObject::Create("parent");
    EXPECT_EQ(go->transform().GetChild(0), nullptr);
    EXPECT_EQ(go->transform().GetChild(-1), nullptr);
    // Only the message for index 0 is counted; for -1 the test asks for the null result alone.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Transform.GetChild: 'parent' has no child 0"), 1);
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
