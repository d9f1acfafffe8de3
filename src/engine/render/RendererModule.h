#pragma once
// The enabled renderers, and the frame's effects phase that advances trails and particles.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/SlotList.h"
#include "engine/render/Renderer.h"

namespace engine {

// Keeps the list of enabled renderers and advances trails and particles in the
// frame's effects phase, so a drawing backend only reads them.
class RendererModule : public EngineModule {
public:
    explicit RendererModule(Engine& engine);
    ~RendererModule() override;
    RendererModule(const RendererModule&) = delete;  // renderers point back at it
    RendererModule& operator=(const RendererModule&) = delete;
    int order() const override { return 50; }
    void Effects(float deltaTime) override;

    // Enabled renderers in the order they were enabled.
    const std::vector<Renderer*>& renderers() const {
        renderers_.compact();
        return renderers_.slots();
    }
    // The same, back to front (sortingOrder, then enable order).
    std::vector<Renderer*> SortedForDrawing() const;
    // A distinct, reproducible seed for each particle system that asks.
    uint32_t NextParticleSeed();
    // Each call a later one: what orders a sprite's colours in time.
    uint64_t NextStamp() { return ++stamps_; }

private:
    friend class Renderer;
    void add(Renderer* r);
    void remove(Renderer* r);

    Engine& engine_;
    // Removal is by place, so clearing thousands of effects costs each its own
    // removal only; the holes close up before the lists are next read.
    mutable SlotList<Renderer, &Renderer::slot_> renderers_;
    // Trails and particle systems, with the kind each was added as, so removal works from ~Renderer.
    SlotList<Renderer, &Renderer::effectSlot_> effects_;
    uint32_t seedCounter_ = 0;
    uint64_t stamps_ = 0;
};

}  // namespace engine
