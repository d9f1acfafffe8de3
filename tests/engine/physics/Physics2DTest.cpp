#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace physics_test;

TEST(Physics2D, IgnoredLayersPassThroughEachOther) {
    PhysicsScene w;
    struct Case {
        int layerA, layerB;
        bool ignored;
        bool expectHit;
    };
    const Case cases[] = {{8, 8, true, false}, {8, 9, true, false}, {8, 0, false, true}, {8, 8, false, true}};
    for (const auto& c : cases) {
        Physics2D::IgnoreLayerCollision(8, 8, false);
        Physics2D::IgnoreLayerCollision(8, 9, false);
        Physics2D::IgnoreLayerCollision(c.layerA, c.layerB, c.ignored);
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(c.layerB, c.layerA), c.ignored);
        auto* a = w.Make("a", {0, 0});
        a->setLayer(c.layerA);
        w.Circle(a, 0.5f);
        w.Body(a, RigidbodyType2D::Dynamic, 0);
        auto* aRec = a->AddComponent<Recorder>();
        auto* b = w.Make("b", {0.4f, 0});
        b->setLayer(c.layerB);
        w.Circle(b, 0.5f);
        w.Body(b, RigidbodyType2D::Dynamic, 0);
        w.Steps(2);
        EXPECT_EQ(!aRec->collisions.empty(), c.expectHit) << c.layerA << " vs " << c.layerB;
        Destroy(a);
        Destroy(b);
        w.Steps(1);
    }
    // Changing the matrix while overlapping takes effect on bodies that already exist.
    Physics2D::IgnoreLayerCollision(8, 8, true);
    auto* a = w.Make("a", {0, 0});
    a->setLayer(8);
    w.Circle(a, 0.5f);
    w.Body(a, RigidbodyType2D::Dynamic, 0);
    auto* aRec = a->AddComponent<Recorder>();
    auto* b = w.Make("b", {0.4f, 0});
    b->setLayer(8);
    w.Circle(b, 0.5f);
    w.Body(b, RigidbodyType2D::Dynamic, 0);
    w.Steps(2);
    EXPECT_TRUE(aRec->collisions.empty());
    Physics2D::IgnoreLayerCollision(8, 8, false);
    w.Steps(2);
    EXPECT_EQ(aRec->collisions, std::vector<std::string>{"b/Untagged"});

    LogCapture log;
    Physics2D::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(log.contains("0..31"));
}

TEST(Physics2D, OverlapPointFindsEnabledCollidersWhereTheyAre) {
    PhysicsScene w;
    auto* box = w.Make("box", {2, 0});
    box->transform().setLocalScale({2, 2, 1});
    box->transform().setLocalEulerAngles({0, 0, 45});
    auto* boxCol = w.Box(box, {1, 1});
    auto* ball = w.Make("ball", {-2, 0});
    auto* ballCol = w.Circle(ball, 0.5f, true);
    w.Body(ball, RigidbodyType2D::Kinematic);

    struct Case {
        Vector2 point;
        Collider2D* expected;
    };
    // The box is 2 x 2 after its scale, turned 45 degrees: its corner reaches x = 2 + 1.41.
    const Case cases[] = {{{2, 0}, boxCol},       {{3.3f, 0}, boxCol},    {{2.9f, 0.9f}, nullptr},
                          {{-2, 0.45f}, ballCol}, {{-2, 0.55f}, nullptr}, {{0, 0}, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(Physics2D::OverlapPoint(c.point), c.expected) << c.point.x << ", " << c.point.y;

    // A static collider moved by game code is found where it now is, without a step.
    box->transform().setPosition({10, 10, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10}), boxCol);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
    ballCol->setEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 0}), nullptr);
    EXPECT_FALSE(ballCol->OverlapPoint({-2, 0}));
    EXPECT_TRUE(boxCol->OverlapPoint({10.5f, 10}));
}

// Queries answer from what the objects are now: a moved object, a collider
// switched off or resized since the last query are seen at once, even for the
// same point within one frame.
TEST(Physics2D, RepeatedPointQueriesSeeEveryChangeInBetween) {
    PhysicsScene s;
    auto* go = s.Make("target", {0, 0});
    CircleCollider2D* c = s.Circle(go, 0.5f);
    s.Steps(1);
    const Vector2 p(0.8f, 0);
    EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr);
    c->setRadius(1);
    EXPECT_EQ(Physics2D::OverlapPoint(p), c) << "resized";
    go->transform().setPosition({3, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr) << "moved away";
    EXPECT_EQ(Physics2D::OverlapPoint({3.8f, 0}), c);
    c->setEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({3.8f, 0}), nullptr) << "switched off";
    c->setEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3.8f, 0}), c) << "back on";
}

// Syncs visit only what changed: a change anywhere above a collider, or a new
// parent, still reaches it, however many idle colliders sit beside it.
TEST(Physics2D, ChangesAboveAColliderReachItAmongIdleOnes) {
    PhysicsScene s;
    for (int i = 0; i < 50; ++i) s.Box(s.Make("idle", {100.0f + static_cast<float>(i) * 2, 0}), {1, 1});
    auto* top = s.Make("top", {0, 0});
    auto* mid = s.Make("mid", {0, 0});
    mid->transform().SetParent(&top->transform());
    auto* leaf = s.Make("leaf", {0, 0});
    leaf->transform().SetParent(&mid->transform());
    CircleCollider2D* c = s.Circle(leaf, 0.5f);
    s.Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), c);

    top->transform().setPosition({5, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), c) << "the grandparent moved";
    mid->transform().setLocalScale({3, 3, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({6.2f, 0}), c) << "the parent grew";

    auto* other = s.Make("other", {-5, 0});
    leaf->transform().SetParent(&other->transform(), false);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr) << "moved to a new parent";
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), c);
    top->transform().setPosition({0, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), c) << "its old parent no longer carries it";

    // A body switched on above it takes it along as it falls.
    Rigidbody2D* rb = s.Body(other);
    s.Steps(25);
    EXPECT_LT(rb->position().y, -0.5f);
    EXPECT_EQ(Physics2D::OverlapPoint(rb->position()), c);
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), nullptr);

    auto* idle = Physics2D::OverlapPoint({100, 0});
    ASSERT_NE(idle, nullptr);
    const Vector2 fell = rb->position();
    Destroy(other);
    s.Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint(fell), nullptr) << "gone with its parent";
    other = s.Make("again", {0, 0});
    other->transform().SetParent(&top->transform());
    top->transform().setPosition({1, 1, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({100, 0}), idle) << "idle ones stay where they were";
}
