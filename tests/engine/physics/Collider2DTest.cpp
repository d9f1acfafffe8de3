/*
 * Checks that colliders in the physics world keep up with their game objects when they are
 * switched on or off, resized, moved to another parent or body, or given another layer or trigger
 * flag. Each test builds a PhysicsScene, changes objects through their ordinary setters and
 * advances the world with Steps. Results are read from Recorder components, which list the
 * contacts an object heard of, and from point queries that return the collider found. Changes made
 * between steps are expected to count from the next step on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace physics_test;

TEST(Collider2D, DisabledColliderIsSilentUntilEnabledAgain) {
    PhysicsScene w;
    auto* zone = w.Make("zone", {0, 0});
    auto* trigger = w.Circle(zone, 1, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    trigger->setEnabled(false);
    auto* resting = w.Make("resting", {0.5f, 0});
    w.Circle(resting, 0.25f);
    w.Body(resting, RigidbodyType2D::Dynamic, 0);
    w.Steps(5);
    EXPECT_TRUE(zoneRec->triggers.empty());
    // The point is inside the trigger's radius of 1 but clear of the resting circle, which spans x
    // from 0.25 to 0.75, so a hit could only be the trigger.
    EXPECT_EQ(Physics2D::OverlapPoint({-0.5f, 0}), nullptr) << "a disabled collider is not found either";

    trigger->setEnabled(true);
    w.Steps(1);
    EXPECT_EQ(zoneRec->triggers, std::vector<std::string>{"resting"}) << "an overlap that was already there begins now";
    // Staying inside is not a new entry, so five more steps leave the count at one.
    w.Steps(5);
    EXPECT_EQ(zoneRec->triggers.size(), 1u);

    // The step between switching off and on lets the overlap end, which makes the next one a
    // second entry.
    trigger->setEnabled(false);
    w.Steps(1);
    trigger->setEnabled(true);
    w.Steps(1);
    EXPECT_EQ(zoneRec->triggers.size(), 2u);
}

TEST(Collider2D, PolygonsOfAnyShapeCollide) {
    PhysicsScene w;
    // A concave "L" with more corners than one solver polygon holds, as cut pieces have.
    auto* piece = w.Make("piece", {0, 0});
    auto* poly = piece->AddComponent<PolygonCollider2D>();
    poly->setPoints({{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}});
    EXPECT_EQ(Physics2D::OverlapPoint({0.25f, 1.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.25f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr) << "the notch of the L is empty";
    auto* rec = piece->AddComponent<Recorder>();
    // The ball spans x from 0.05 to 0.45, so it lands on the upright arm, whose top is at y = 2
    // and 0.5 wide. Resting there puts its centre near 2.2.
    auto* ball = w.Make("ball", {0.25f, 3});
    w.Circle(ball, 0.2f);
    w.Body(ball);
    w.Steps(60);
    EXPECT_EQ(rec->collisions.size(), 1u) << "two solver pieces still make one contact";
    EXPECT_GT(ball->transform().position().y, 2);
}

TEST(Collider2D, ShapesFollowChangesMadeBetweenSteps) {
    PhysicsScene w;
    // Each case changes a falling-free body's collider after a few steps; the
    // point `inside` is covered only after the change, `outside` only before.
    struct Case {
        const char* what;
        void (*change)(GameObject& holder, GameObject& shape);
        Vector2 inside, outside;
    };
    const Case cases[] = {
        {"own scale",
         [](GameObject&, GameObject& s) {
             // Doubling the scale takes the radius from 0.5 to 1, which covers x = 0.9. Growth
             // uncovers no point, so the outside point here is merely a far one.
             s.transform().setLocalScale({2, 2, 1});
         },
         {0.9f, 0},
         {5, 5}},
        {"parent's scale",
         [](GameObject& h, GameObject&) {
             h.transform().setLocalScale({2, 2, 1});
         },
         {0.9f, 0},
         {5, 5}},
        {"radius",
         [](GameObject&, GameObject& s) { s.GetComponent<CircleCollider2D>()->setRadius(0.1f); },
         {0.05f, 0},
         {0.3f, 0}},
        {"offset",
         [](GameObject&, GameObject& s) {
             // The circle now spans x from 1.5 to 2.5, so 2.3 is covered and -0.3 no longer is.
             s.GetComponent<CircleCollider2D>()->setOffset({2, 0});
         },
         {2.3f, 0},
         {-0.3f, 0}},
        // The shape sits off the body's centre: turning the body's object swings it round.
        {"parent's turn",
         [](GameObject& h, GameObject& s) {
             // The child sits one unit along the parent's x axis, and a quarter turn of the parent
             // carries it to (0, 1).
             s.transform().setLocalPosition({1, 0, 0});
             h.transform().setEulerAngles({0, 0, 90});
         },
         {0, 1},
         {0, -0.3f}},
    };
    for (const auto& c : cases) {
        auto* holder = w.Make("holder", {0, 0});
        w.Body(holder, RigidbodyType2D::Dynamic, 0);
        auto* shape = GameObject::Create("shape", &holder->transform());
        auto* col = w.Circle(shape, 0.5f);
        w.Steps(3);
        ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), col) << c.what;
        c.change(*holder, *shape);
        w.Steps(1);
        EXPECT_TRUE(col->OverlapPoint(c.inside)) << c.what;
        EXPECT_FALSE(col->OverlapPoint(c.outside)) << c.what;
        Destroy(holder);
        // The step lets the destroyed collider leave the world, since the next case expects its
        // own circle at the same origin.
        w.Steps(1);
    }

    // Boxes and polygons take a new size or outline on the next step as well.
    auto* box = w.Make("box", {0, 0});
    auto* boxCol = w.Box(box, {1, 1});
    auto* poly = w.Make("poly", {10, 0})->AddComponent<PolygonCollider2D>();
    w.Steps(1);
    // A width of 4 reaches x = 2, so 1.8 is covered; the old width of 1 ended at 0.5.
    boxCol->setSize({4, 1});
    // The outline is relative to the object at x = 10, so (12.5, 0.2) is (2.5, 0.2) in the
    // triangle, inside its slanted edge where x + y = 3.
    poly->setPoints({{0, 0}, {3, 0}, {0, 3}});
    w.Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 0}), boxCol);
    EXPECT_EQ(Physics2D::OverlapPoint({12.5f, 0.2f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({9.7f, 0}), nullptr) << "the old square is gone";
}

TEST(Collider2D, CollidersFindTheirBodyAgainWhenParentsOrBodiesChange) {
    PhysicsScene w;
    auto& world = w.eng.module<PhysicsWorld>();
    auto* a = w.Make("a", {0, 0});
    auto* rbA = w.Body(a, RigidbodyType2D::Kinematic);
    auto* b = w.Make("b", {5, 0});
    auto* rbB = w.Body(b, RigidbodyType2D::Dynamic, 0);  // no shape of its own
    auto* tip = GameObject::Create("tip", &a->transform());
    auto* col = w.Circle(tip, 0.2f);
    w.Box(w.Make("wall", {7.5f, 0}), {1, 4});
    w.Steps(1);
    EXPECT_EQ(col->attachedRigidbody(), rbA);

    // Moved under another body, the shape is that body's from the next step:
    // it stops its new body at the wall.
    tip->transform().SetParent(&b->transform(), false);
    // Passing false to SetParent kept the local offset of zero, so the circle has jumped from a to
    // the centre of b.
    rbB->setVelocity({2, 0});
    w.Steps(50);
    EXPECT_EQ(col->attachedRigidbody(), rbB);
    // The wall's near face is at 7.5 - 0.5 = 7, and the circle's radius of 0.2 stops the centre at
    // 6.8.
    EXPECT_NEAR(b->transform().position().x, 6.8f, 0.05f);
    EXPECT_EQ(Physics2D::OverlapPoint(b->transform().position().xy()), col);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // The three are the bodies of a and b and the static one that carries the wall.
    EXPECT_EQ(world.bodyCount(), 3);

    // A body added to a lone collider's object takes the shape over.
    auto* post = w.Make("post", {-5, 0});
    auto* postCol = w.Circle(post, 0.5f);
    w.Steps(1);
    EXPECT_EQ(world.bodyCount(), 3) << "the lone collider joins the wall on a shared static body";
    auto* postRb = w.Body(post, RigidbodyType2D::Dynamic, 0);
    postRb->setVelocity({0, 2});
    w.Steps(50);
    // The post now has a body of its own beside those three.
    EXPECT_EQ(world.bodyCount(), 4);
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 2}), postCol);
    // An empty starting point shows that no copy of the shape stayed behind on the static body.
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), nullptr);
    (void)rbA;
}

TEST(Collider2D, LayerOrTriggerChangedByGameCodeFiltersAgain) {
    PhysicsScene w;
    // The layer table is set through static calls, so this entry is undone at the end of the test.
    Physics2D::IgnoreLayerCollision(8, 9, true);
    auto* a = w.Make("a", {0, 0});
    a->setLayer(8);
    w.Circle(a, 0.5f);
    w.Body(a, RigidbodyType2D::Dynamic, 0);
    auto* aRec = a->AddComponent<Recorder>();
    auto* b = w.Make("b", {0.4f, 0});
    b->setLayer(9);
    auto* bCol = w.Circle(b, 0.5f, true);
    w.Body(b, RigidbodyType2D::Kinematic);
    w.Steps(2);
    EXPECT_TRUE(aRec->triggers.empty());
    // Layer 0 is not part of the ignored pair, so the overlap that was there all along must now be
    // reported.
    b->setLayer(0);
    w.Steps(2);
    EXPECT_EQ(aRec->triggers, std::vector<std::string>{"b"});

    // A continuous kinematic trigger is left to the sweep, not reported by the
    // solver as well, however it became one: by its mode, or by turning trigger.
    auto* rbB = b->GetComponent<Rigidbody2D>();
    // Brings b back over a, notes what a heard, then moves b away and steps again so that the next
    // call starts from a fresh entry. A list with b twice would mean that both the sweep and the
    // solver reported it.
    auto enterAgain = [&] {
        aRec->triggers.clear();
        b->transform().setPosition({0.4f, 0, 0});
        w.Steps(3);
        const auto heard = aRec->triggers;
        b->transform().setPosition({5, 0, 0});
        w.Steps(2);
        return heard;
    };
    b->transform().setPosition({5, 0, 0});
    w.Steps(2);
    rbB->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    EXPECT_EQ(enterAgain(), std::vector<std::string>{"b"}) << "by its mode";
    // Takes the other route to the same state: b becomes continuous while it is solid, and only
    // then a trigger. The steps in between let the world take up each setting before the next
    // change.
    bCol->setIsTrigger(false);
    rbB->setCollisionDetectionMode(CollisionDetectionMode2D::Discrete);
    w.Steps(1);
    rbB->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    w.Steps(1);
    bCol->setIsTrigger(true);
    EXPECT_EQ(enterAgain(), std::vector<std::string>{"b"}) << "by turning trigger";
    Physics2D::IgnoreLayerCollision(8, 9, false);
}
