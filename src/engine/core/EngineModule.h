#pragma once

namespace engine {

// A platform or subsystem piece that takes part in the frame (input, physics,
// rendering, audio). Made on first use through Engine::module<M>().
class EngineModule {
public:
    // The frame's calls into a module.
    enum Hook { kBeginFrame, kPhysicsStep, kAfterPhysicsStep, kEffects, kRender, kEndFrame };

    virtual ~EngineModule() = default;
    // Lower runs first within each phase.
    virtual int order() const { return 0; }
    // The base versions mark the hook as one this module does not have, and the
    // frame stops calling it; do not call them.
    virtual void BeginFrame() { lacks(kBeginFrame); }
    virtual void PhysicsStep(float /*fixedDeltaTime*/) { lacks(kPhysicsStep); }
    virtual void AfterPhysicsStep() { lacks(kAfterPhysicsStep); }
    // Trails, particles and other visual effects advance here, so drawing only reads.
    virtual void Effects(float /*deltaTime*/) { lacks(kEffects); }
    virtual void Render() { lacks(kRender); }
    virtual void EndFrame() { lacks(kEndFrame); }

    bool has(Hook hook) const { return !(lacking_ & (1u << hook)); }

private:
    void lacks(Hook hook) { lacking_ |= 1u << hook; }
    unsigned lacking_ = 0;
};

}  // namespace engine
