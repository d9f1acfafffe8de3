#include "engine/physics/FreeBodyStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsScene.h"

using namespace physics_test;

// Where the solver's caps on a step's move and turn bite, a body outside the
// solver is held back exactly as a solved one is.
TEST(FreeBodyStep, CapsAStepAsTheSolverDoes) {
    struct Case {
        const char* what;
        Vector2 gravity;
        float spin;  // degrees per second
    };
    const Case cases[] = {
        {"a pull too strong for the move cap", {300, -4000}, 0},
        {"a spin too fast for the turn cap", {0, -9.81f}, 20000},
        {"both", {0, -4000}, -30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene s;
        s.eng.module<PhysicsWorld>().setGravity(c.gravity);
        auto* freeGo = s.Make("free", {0, 0});
        auto* free = s.Body(freeGo);
        auto* solvedGo = s.Make("solved", {0, 0});
        auto* solved = s.Body(solvedGo);
        s.Circle(solvedGo, 0.2f, true);  // keeps the body in the solver, meets nothing
        for (Rigidbody2D* rb : {free, solved}) {
            rb->setMass(2);
            rb->setLinearDamping(0.3f);
            rb->setAngularVelocity(c.spin);
        }
        float moved = 0, turned = 0;  // the most in one step
        for (int i = 0; i < 40; ++i) {
            s.Steps(1);
            ASSERT_EQ(free->position().x, solved->position().x) << "step " << i;
            ASSERT_EQ(free->position().y, solved->position().y) << "step " << i;
            ASSERT_EQ(free->rotation(), solved->rotation()) << "step " << i;
            moved = std::max(moved, free->velocity().magnitude() * kStep);
            turned = std::max(turned, std::fabs(free->angularVelocity()) * kStep * 3.14159265f / 180);
        }
        if (c.gravity.y < -1000) {
            EXPECT_NEAR(moved, kMaxStepTranslation, 1e-4f) << "the move cap bit";
        }
        if (c.spin != 0) {
            EXPECT_NEAR(turned, kMaxStepRotation, 1e-4f) << "the turn cap bit";
        }
    }
}
