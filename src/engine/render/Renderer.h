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

// What a renderer is, found once as it is enabled, so a painter walking thousands
// of them each frame need not ask each one again.
enum class RendererKind : uint8_t { Other, Sprite, Mesh, Trail, Particles, Text };

class Renderer : public Component {
public:
    // Higher draws on top.
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    // Other until it is first enabled.
    RendererKind kind() const { return kind_; }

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
    RendererKind kind_ = RendererKind::Other;
};

}  // namespace engine
