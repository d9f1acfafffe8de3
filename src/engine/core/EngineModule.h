#pragma once

namespace engine {

// A platform or subsystem piece that takes part in the frame (input, physics,
// rendering, audio). Made on first use through Engine::module<M>().
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Lower runs first within each phase.
    virtual int order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
    virtual void AfterPhysicsStep() {}
    // Trails, particles and other visual effects advance here, so drawing only reads.
    virtual void Effects(float /*deltaTime*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

}  // namespace engine
