#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace physics_test;

TEST(Rigidbody2D, BodiesFallByTheirGravityScale) {
    PhysicsScene w;
    struct Case {
        float scale;
    };
    const Case cases[] = {{0}, {0.5f}, {1}, {2}};
    std::vector<Rigidbody2D*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Appended, not "b" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
        std::string name = "b";
        name += std::to_string(i);
        auto* go = w.Make(name, {static_cast<float>(i) * 3, 0});
        w.Circle(go, 0.25f);
        bodies.push_back(w.Body(go, RigidbodyType2D::Dynamic, cases[i].scale));
    }
    const int n = 25;
    w.Steps(n);
    // Box2D integrates velocity first: after n steps y = -g s dt^2 n(n+1)/2.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float expected = -9.81f * cases[i].scale * kStep * kStep * n * (n + 1) / 2;
        EXPECT_NEAR(bodies[i]->position().y, expected, 1e-3f) << "scale " << cases[i].scale;
        EXPECT_NEAR(bodies[i]->transform().position().y, expected, 1e-3f) << "object follows its body";
        EXPECT_NEAR(bodies[i]->transform().position().x, static_cast<float>(i) * 3, 1e-5f);
    }
    EXPECT_NEAR(Physics2D::gravity().y, -9.81f, 1e-6f);
}

TEST(Rigidbody2D, ForceActsForOneStepAndMassIsTheComponents) {
    PhysicsScene w;
    auto* go = w.Make("pushed", {0, 0});
    w.Box(go, {3, 3});  // a big shape: its area must not change the mass
    auto* rb = w.Body(go, RigidbodyType2D::Dynamic, 0);
    rb->setMass(2);
    w.eng.Step(kStep);
    rb->AddForce({10, 0});
    w.Steps(1);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2 * kStep, 1e-5f);
    w.Steps(5);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2 * kStep, 1e-5f) << "the force was cleared after its step";
    rb->AddForce({0, 4}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);

    // Pushed before its body exists (set up while inactive).
    auto* late = w.Make("late", {5, 0});
    late->SetActive(false);
    auto* lateRb = w.Body(late, RigidbodyType2D::Dynamic, 0);
    lateRb->AddForce({-20, 0});
    late->SetActive(true);
    w.Steps(1);
    EXPECT_NEAR(lateRb->velocity().x, -20.0f * kStep, 1e-5f);
}

TEST(Rigidbody2D, MovePositionArrivesOnTheNextStep) {
    PhysicsScene w;
    auto* k = w.Make("kinematic", {0, 0});
    auto* krb = w.Body(k, RigidbodyType2D::Kinematic);
    w.Circle(k, 0.1f);
    auto* d = w.Make("dynamic", {5, 5});
    auto* drb = w.Body(d, RigidbodyType2D::Dynamic, 0);
    w.Circle(d, 0.1f);
    w.eng.Step(kStep);
    krb->MovePosition({3, -2});
    drb->MovePosition({6, 4});
    EXPECT_EQ(krb->position(), Vector2(0, 0)) << "nothing moves before the step";
    w.Steps(1);
    EXPECT_NEAR(krb->position().x, 3, 1e-6f);
    EXPECT_NEAR(krb->position().y, -2, 1e-6f);
    EXPECT_NEAR(k->transform().position().x, 3, 1e-6f);
    EXPECT_NEAR(krb->velocity().magnitude(), 0, 1e-6f) << "a kinematic body stops where it was sent";
    EXPECT_NEAR(drb->position().x, 6, 1e-5f);
    EXPECT_NEAR(drb->position().y, 4, 1e-5f);
    w.Steps(3);
    EXPECT_NEAR(krb->position().x, 3, 1e-6f);
    EXPECT_EQ(krb->isKinematic(), true);
    EXPECT_NEAR(krb->position().y, -2, 1e-6f) << "gravity does not pull a kinematic body";

    // Game code setting the object's position moves the body before the next step.
    d->transform().setPosition({-4, 1, 0});
    w.Steps(1);
    EXPECT_NEAR(drb->position().x, -4, 1e-5f);
    EXPECT_NEAR(drb->position().y, 1, 1e-5f);
}

TEST(Rigidbody2D, BodiesComeAndGoWithTheirObjects) {
    PhysicsScene w;
    auto& world = w.eng.module<PhysicsWorld>();
    auto* parent = w.Make("parent", {0, 0});
    auto* rb = w.Body(parent, RigidbodyType2D::Dynamic, 0);
    auto* child = GameObject::Create("child", &parent->transform());
    child->transform().setLocalPosition({1, 0, 0});
    auto* col = w.Circle(child, 0.2f);
    w.eng.Step(kStep);
    EXPECT_EQ(world.bodyCount(), 1) << "the child's collider sits on the parent's body";
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), col);
    rb->setEnabled(false);
    w.eng.Step(kStep);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_EQ(world.bodyCount(), 1) << "without the body the collider stands alone";
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), col);
    parent->SetActive(false);
    w.eng.Step(kStep);
    EXPECT_EQ(world.bodyCount(), 0);
    parent->SetActive(true);
    rb->setEnabled(true);
    rb->setVelocity({1, 0});
    w.Steps(50);
    EXPECT_NEAR(parent->transform().position().x, 1, 1e-3f);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), col) << "the child's shape travels with the body";
    // Scale follows the object.
    child->transform().setLocalScale({3, 3, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 0}), col);
    Destroy(parent);
    w.eng.Step(kStep);
    EXPECT_EQ(world.bodyCount(), 0);
}

TEST(Rigidbody2D, PosesFlowBothWaysThroughParents) {
    PhysicsScene w;
    auto* rig = w.Make("rig", {1, 0});
    auto* ball = GameObject::Create("ball", &rig->transform());
    ball->transform().setLocalPosition({1, 0, 0});
    w.Circle(ball, 0.2f);
    auto* rb = w.Body(ball, RigidbodyType2D::Dynamic, 0);
    rb->setVelocity({1, 0});
    w.Steps(50);
    EXPECT_NEAR(ball->transform().position().x, 3, 1e-3f) << "the step's pose is written back through the parent";
    EXPECT_NEAR(rb->position().x, 3, 1e-3f);

    // Each change game code makes between steps reaches the body on the next one.
    rig->transform().setPosition({-5, 0, 0});  // carries the child along
    w.Steps(1);
    EXPECT_NEAR(rb->position().x, -3 + 0.02f, 1e-3f);
    rb->setVelocity({0, 0});
    ball->transform().setPosition({0, 4, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 4.15f}), ball->GetComponent<Collider2D>())
        << "a query sees it before any step";
    w.Steps(1);
    EXPECT_NEAR(rb->position().x, 0, 1e-4f);
    EXPECT_NEAR(rb->position().y, 4, 1e-4f);
    ball->transform().setEulerAngles({0, 0, 30});
    w.Steps(1);
    EXPECT_NEAR(rb->rotation(), 30, 1e-3f);

    // A turning body turns its object, and one left alone stays exactly where it is.
    rb->setAngularDamping(0);
    rb->setAngularVelocity(90);
    w.Steps(50);
    EXPECT_NEAR(ball->transform().eulerAngles().z, 120, 0.05f);
    rb->setAngularVelocity(0);
    w.Steps(1);
    const Vector3 rest = ball->transform().position();
    const float restAngle = ball->transform().eulerAngles().z;
    w.Steps(5);
    EXPECT_EQ(ball->transform().position(), rest);
    EXPECT_EQ(ball->transform().eulerAngles().z, restAngle);
}

// A body with no shapes is moved by the world itself, not the solver: it must
// fly exactly as a solved body with the same push, gravity and damping does,
// and join the solver once it gets a shape.
TEST(Rigidbody2D, ShapelessBodiesMoveAsSolvedOnesAndJoinTheSolverWithAShape) {
    PhysicsScene s;
    auto* freeGo = s.Make("free", {0, 0});
    auto* free = s.Body(freeGo, RigidbodyType2D::Dynamic, 0.7f);
    auto* solvedGo = s.Make("solved", {0, 0});
    auto* solved = s.Body(solvedGo, RigidbodyType2D::Dynamic, 0.7f);
    s.Circle(solvedGo, 0.2f, true);  // a trigger meets nothing here but keeps the body in the solver
    for (Rigidbody2D* rb : {free, solved}) {
        rb->setMass(2);
        rb->setLinearDamping(0.3f);
        rb->setAngularVelocity(90);
        rb->AddForce({25, 40});
    }
    for (int i = 0; i < 120; ++i) {
        s.Steps(1);
        if (i % 10 == 0)
            for (Rigidbody2D* rb : {free, solved}) rb->AddForce({-3, 1});
        ASSERT_FLOAT_EQ(free->position().x, solved->position().x) << "step " << i;
        ASSERT_FLOAT_EQ(free->position().y, solved->position().y) << "step " << i;
        ASSERT_FLOAT_EQ(free->rotation(), solved->rotation()) << "step " << i;
    }
    EXPECT_FLOAT_EQ(freeGo->transform().position().y, free->position().y) << "the object follows its body";

    // Given a shape, it lands on a floor like any body.
    freeGo->transform().setPosition({10, 2, 0});
    free->setVelocity({0, 0});
    s.Circle(freeGo, 0.25f);
    s.Box(s.Make("floor", {10, 0}), {4, 1});
    s.Steps(150);
    EXPECT_NEAR(free->position().y, 0.75f, 0.05f);
}
