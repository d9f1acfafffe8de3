#pragma once
// The base of everything that draws; it only holds state, a drawing backend reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ParticleSystem;
class RendererModule;
class TrailRenderer;

class Renderer : public Component {
public:
    // Higher draws on top.
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    ~Renderer() override;
    // Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RendererModule;
    RendererModule* module_ = nullptr;
    // Places in the module's lists (all renderers; trails or particle systems).
    size_t slot_ = SIZE_MAX, effectSlot_ = SIZE_MAX;
    TrailRenderer* asTrail_ = nullptr;
    ParticleSystem* asParticles_ = nullptr;
};

}  // namespace engine
