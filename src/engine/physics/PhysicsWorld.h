#pragma once
// The engine module that owns the 2D physics world: it syncs bodies with their
// objects before each fixed step, steps the solver, writes poses back, and
// delivers the begin-contacts the step produced once the solver is unlocked.
// At the end of each frame it sweeps continuous kinematic triggers.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"

namespace engine {

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;  // owns the solver's world
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int order() const override { return 100; }
    void PhysicsStep(float fixedDeltaTime) override;
    void AfterPhysicsStep() override;
    void EndFrame() override;

    Vector2 gravity() const;
    void setGravity(Vector2 g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    Collider2D* OverlapPoint(Vector2 point);
    std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    Collider2D* OverlapCircle(Vector2 center, float radius);

    // Brings bodies and shapes up to date with their objects (done before every
    // step and query; callable by tests).
    void Sync();
    // Number of solver bodies (tests and benchmarks).
    int bodyCount() const;
    // The solver's own timings of its last step, in milliseconds (benchmarks).
    // They read zero unless timing is switched on: the solver reads the wall
    // clock about ten times a step for them, and nothing in play looks.
    struct StepProfile {
        float stepMs = 0, broadphaseMs = 0;
    };
    StepProfile lastStepProfile() const;
    static void setStepTiming(bool on);
    static bool stepTiming();

    struct Impl;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    void bodyEnabled(Rigidbody2D& rb);
    void bodyDisabled(Rigidbody2D& rb);
    void colliderEnabled(Collider2D& c);
    void colliderDisabled(Collider2D& c);
    void bodySettingsChanged(Rigidbody2D& rb);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
