/*
 * Checks who hears of a contact, how often and with which details. Each test places objects with a
 * Recorder or a component of its own, steps the world and compares what the callbacks collected.
 * Triggers report to both sides without stopping anything, and solid hits tell each side about the
 * other. A contact still waiting for delivery is dropped once one of its objects has been
 * destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace physics_test;

TEST(PhysicsWorld, TriggerEntryReachesBothSidesOnce) {
    PhysicsScene w;
    auto* zone = w.Make("zone", {0, -1});
    w.Box(zone, {4, 0.5f}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* ball = w.Make("ball", {0, 0});
    w.Circle(ball, 0.25f);
    w.Body(ball);
    auto* ballRec = ball->AddComponent<Recorder>();
    w.Steps(40);  // falls into and through the zone
    EXPECT_EQ(zoneRec->triggers, std::vector<std::string>{"ball"});
    EXPECT_EQ(ballRec->triggers, std::vector<std::string>{"zone"});
    EXPECT_TRUE(zoneRec->collisions.empty());
    // The zone's lower edge is at -1.25, so a ball below -2 has passed right through.
    EXPECT_LT(ball->transform().position().y, -2) << "a trigger does not stop the body";
}

TEST(PhysicsWorld, CollisionNamesTheOtherSideWithItsTag) {
    PhysicsScene w;
    auto* floor = w.Make("floor", {0, -1});
    floor->setTag("Destroyer");
    auto* floorBox = w.Box(floor, {10, 0.5f});
    auto* floorRec = floor->AddComponent<Recorder>();
    // The collider sits on a child of the body; both objects hear of the hit.
    auto* virus = w.Make("virus", {0, 0});
    virus->setTag("Virus");
    auto* rb = w.Body(virus);
    auto* shell = GameObject::Create("shell", &virus->transform());
    shell->transform().setLocalPosition({0, 0, 0});
    auto* circle = w.Circle(shell, 0.25f);
    auto* virusRec = virus->AddComponent<Recorder>();
    auto* shellRec = shell->AddComponent<Recorder>();
    w.Steps(40);
    ASSERT_EQ(floorRec->collisions, std::vector<std::string>{"virus/Virus"});
    // Each hit is told from the receiver's side: collider is the other object's shape and
    // thisCollider its own.
    EXPECT_EQ(floorRec->hits[0].collider, circle);
    EXPECT_EQ(floorRec->hits[0].thisCollider, floorBox);
    EXPECT_EQ(floorRec->hits[0].rigidbody, rb);
    ASSERT_EQ(virusRec->collisions, std::vector<std::string>{"floor/Destroyer"});
    EXPECT_EQ(virusRec->hits[0].collider, floorBox);
    // The floor has a collider but no body, so there is none to name.
    EXPECT_EQ(virusRec->hits[0].rigidbody, nullptr);
    EXPECT_EQ(shellRec->collisions, std::vector<std::string>{"floor/Destroyer"});
    // The floor's top is at -0.75 and the radius is 0.25, so the centre should rest near -0.5.
    EXPECT_GT(virus->transform().position().y, -1) << "a solid floor holds the body";
    EXPECT_EQ(circle->attachedRigidbody(), rb);
}

TEST(PhysicsWorld, ContactsOfADestroyedObjectAreDropped) {
    PhysicsScene w;
    // Two zones catch the same ball in one step; the first to hear of it destroys it.
    struct Destroyer : Component {
        int heard = 0;
        void OnTriggerEnter2D(Collider2D& other) override {
            ++heard;
            Destroy(&other.gameObject());
        }
    };
    auto* z1 = w.Make("z1", {0, 0});
    w.Circle(z1, 1, true);
    auto* d1 = z1->AddComponent<Destroyer>();
    auto* z2 = w.Make("z2", {0.5f, 0});
    w.Circle(z2, 1, true);
    auto* d2 = z2->AddComponent<Destroyer>();
    // At x = 0.25 with radius 0.2 the ball lies within both zones from the start.
    auto* ball = w.Make("ball", {0.25f, 0});
    w.Circle(ball, 0.2f);
    w.Body(ball, RigidbodyType2D::Dynamic, 0);
    w.Steps(1);
    // Either zone may be told first, so only the sum is fixed.
    EXPECT_EQ(d1->heard + d2->heard, 1);
    // Further steps show that the dropped contact is not delivered late.
    w.Steps(3);
    EXPECT_EQ(d1->heard + d2->heard, 1);
    EXPECT_EQ(FindObjectOfType<Rigidbody2D>(), nullptr);
    EXPECT_EQ(w.eng.module<PhysicsWorld>().bodyCount(), 1)
        << "the ball's body went with it; the zones share a static one";
}
