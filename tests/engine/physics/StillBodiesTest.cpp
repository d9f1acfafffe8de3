// Colliders without a body share a few static solver bodies, and a body the solver
// moved is not visited again unless something else changed: what game code sees
// must be the same as if every collider had a body of its own and every sync
// visited everything.
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

using namespace physics_test;

TEST(StillBodies, LoneCollidersAddOneSolverBodyAndStillStopWhatFalls) {
    PhysicsScene w;
    auto& world = w.eng.module<PhysicsWorld>();
    for (int i = 0; i < 200; ++i) w.Box(w.Make("idle", {50.0f + static_cast<float>(i % 20) * 2, 0}), {1, 1});
    auto* floor = w.Make("floor", {0, -2});
    auto* floorBox = w.Box(floor, {10, 1});
    auto* floorRec = floor->AddComponent<Recorder>();
    auto* ball = w.Make("ball", {0, 0});
    w.Circle(ball, 0.25f);
    w.Body(ball);
    w.Steps(1);
    EXPECT_EQ(world.bodyCount(), 3) << "the ball, and a shared static body for each 128 of the 201 lone colliders";

    w.Steps(60);
    EXPECT_NEAR(ball->transform().position().y, -1.25f, 0.05f) << "the floor holds the ball";
    EXPECT_EQ(floorRec->collisions, std::vector<std::string>{"ball/Untagged"});
    EXPECT_EQ(Physics2D::OverlapPoint({56, 0}), Physics2D::OverlapPoint({56.4f, 0.4f}));
    ASSERT_NE(Physics2D::OverlapPoint({56, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({57, 0}), nullptr) << "between two idle boxes";

    // Moved under the resting ball, the floor keeps touching it: no second begin.
    floor->transform().setPosition({0.5f, -2, 0});
    w.Steps(5);
    EXPECT_EQ(floorRec->collisions.size(), 1u);
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, -2}), floorBox) << "the floor's shape moved along";
    EXPECT_EQ(Physics2D::OverlapPoint({-4.8f, -2}), nullptr);

    // Taken away and brought back, it is met anew.
    floor->transform().setPosition({40, -2, 0});
    w.Steps(30);
    floor->transform().setPosition({0, ball->transform().position().y - 0.8f, 0});
    w.Steps(30);
    EXPECT_EQ(floorRec->collisions.size(), 2u);

    // Every lone collider gone: the shared bodies go too.
    for (auto* c : FindObjectsOfType<BoxCollider2D>()) Destroy(&c->gameObject());
    w.Steps(1);
    EXPECT_EQ(world.bodyCount(), 1);
}

TEST(StillBodies, TriggerMovedWhileOverlappingEntersOnceAndAgainAfterLeaving) {
    PhysicsScene w;
    auto* zone = w.Make("zone", {0, 0});
    w.Circle(zone, 1, true);
    auto* rec = zone->AddComponent<Recorder>();
    auto* ball = w.Make("ball", {0, 0});
    w.Circle(ball, 0.2f);
    w.Body(ball, RigidbodyType2D::Dynamic, 0);
    w.Steps(2);
    ASSERT_EQ(rec->triggers.size(), 1u);
    for (int i = 1; i <= 5; ++i) {
        zone->transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
        w.Steps(1);
    }
    EXPECT_EQ(rec->triggers.size(), 1u) << "still overlapping after every move";
    zone->transform().setPosition({10, 0, 0});
    w.Steps(2);
    zone->transform().setPosition({0, 0, 0});
    w.Steps(2);
    EXPECT_EQ(rec->triggers.size(), 2u);
    // Switched off while moved, then on again over the ball: that is a new entry as well.
    zone->transform().setPosition({0.2f, 0, 0});
    zone->GetComponent<CircleCollider2D>()->setEnabled(false);
    w.Steps(1);
    zone->GetComponent<CircleCollider2D>()->setEnabled(true);
    w.Steps(2);
    EXPECT_EQ(rec->triggers.size(), 3u);
}

// The solver moves a parent; what rides on other bodies below it, and shapes of
// its own, must all be where the parent took them.
TEST(StillBodies, WhatTheSolverMovesCarriesEverythingBelowIt) {
    PhysicsScene w;
    auto* parent = w.Make("parent", {0, 0});
    w.Body(parent);
    w.Circle(parent, 0.3f);
    auto* shield = GameObject::Create("shield", &parent->transform());
    auto* shieldCol = w.Circle(shield, 0.6f);
    auto* rider = GameObject::Create("rider", &parent->transform());
    rider->transform().setLocalPosition({3, 0, 0});
    w.Body(rider, RigidbodyType2D::Kinematic);
    auto* riderCol = w.Circle(rider, 0.2f);
    w.Steps(30);
    const float y = parent->transform().position().y;
    ASSERT_LT(y, -0.5f);
    EXPECT_EQ(Physics2D::OverlapPoint({3, y}), riderCol) << "the rider's body follows its parent";
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, y}), shieldCol) << "the shield rides on the parent's body";

    // A shape added below a falling body joins it at once.
    auto* late = GameObject::Create("late", &parent->transform());
    late->transform().setLocalPosition({-2, 0, 0});
    auto* lateCol = w.Circle(late, 0.2f);
    w.Steps(10);
    const float y2 = parent->transform().position().y;
    EXPECT_EQ(Physics2D::OverlapPoint({-2, y2}), lateCol);
    EXPECT_EQ(lateCol->attachedRigidbody(), parent->GetComponent<Rigidbody2D>());

    // Game code moving the rider's object between steps is seen as well.
    rider->transform().setLocalPosition({5, 0, 0});
    w.Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({5, parent->transform().position().y}), riderCol);
}

// A repeated point query answers from the last one only while no shape moved.
TEST(StillBodies, RepeatedPointQueriesSeeBodiesMovedBetweenThem) {
    PhysicsScene w;
    auto* go = w.Make("ball", {0, 0});
    auto* rb = w.Body(go, RigidbodyType2D::Dynamic, 0);
    auto* off = GameObject::Create("off", &go->transform());
    off->transform().setLocalPosition({1, 0, 0});
    auto* col = w.Circle(off, 0.3f);
    w.Steps(1);
    const Vector2 p(1, 0);
    ASSERT_EQ(Physics2D::OverlapPoint(p), col);
    rb->setPosition({5, 0});
    EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr) << "teleported";
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), col);
    rb->setRotation(90);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr) << "turned: the off-centre shape swung round";
    EXPECT_EQ(Physics2D::OverlapPoint({5, 1}), col);
    rb->setVelocity({0, -50});
    EXPECT_EQ(Physics2D::OverlapPoint({5, 1}), col) << "a velocity moves nothing before the step";
    w.Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 1}), nullptr) << "the step moved it";
    EXPECT_EQ(Physics2D::OverlapPointAll({5, 0}), std::vector<Collider2D*>{col});
    go->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr) << "switched off with its object";
}

// The solver's own step timers read the clock only while timing is on; with
// the library's stock timers the "off" profile below would not be zero.
TEST(StillBodies, SolverTimersReadTheClockOnlyWhileTimingIsOn) {
    PhysicsScene w;
    auto& world = w.eng.module<PhysicsWorld>();
    for (int i = 0; i < 300; ++i) {
        auto* go = w.Make("ball", {static_cast<float>(i % 10) * 0.3f, static_cast<float>(i / 10) * 0.3f});
        w.Circle(go, 0.25f);
        w.Body(go);
    }
    ASSERT_FALSE(PhysicsWorld::stepTiming());
    for (int i = 0; i < 20; ++i) {
        w.Steps(1);
        EXPECT_EQ(world.lastStepProfile().stepMs, 0.0f);
    }
    PhysicsWorld::setStepTiming(true);
    float measured = 0;
    for (int i = 0; i < 200 && measured <= 0; ++i) {
        w.Steps(1);
        measured = world.lastStepProfile().stepMs;
    }
    PhysicsWorld::setStepTiming(false);
    EXPECT_GT(measured, 0.0f) << "a crowded step takes some time once timing is on";
}
