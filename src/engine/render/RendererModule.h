#pragma once
// The enabled renderers, and the frame's effects phase that advances trails and particles.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/SlotList.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteFlock;
class SpriteRenderer;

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
    // The flocks that paint sprites from their own records (SpriteFlock.h), in the order they were made.
    const std::vector<SpriteFlock*>& flocks() const { return flocks_; }
    // The module's flock of still sprites at this order, made when first asked for.
    SpriteFlock& StillFlock(int sortingOrder);
    // Still flocks whose sprites moved are placed again, before the frame is drawn.
    void Render() override;
    // A distinct, reproducible seed for each particle system that asks.
    uint32_t NextParticleSeed();
    // Each call a later one: what orders a sprite's colours in time.
    uint64_t NextStamp() { return ++stamps_; }

private:
    friend class Renderer;
    friend class SpriteFlock;
    friend class SpriteRenderer;
    void add(Renderer* r);
    void remove(Renderer* r);
    static void SetFlock(SpriteRenderer& sprite, SpriteFlock* flock);
    static SpriteFlock* FlockOf(const Renderer& r) { return r.flock_; }
    void openStillReader();
    ChangeJournal& stillJournal() { return engine_.journal(); }

    Engine& engine_;
    // Removal is by place, so clearing thousands of effects costs each its own
    // removal only; the holes close up before the lists are next read.
    mutable SlotList<Renderer, &Renderer::slot_> renderers_;
    // Trails and particle systems, with the kind each was added as, so removal works from ~Renderer.
    SlotList<Renderer, &Renderer::effectSlot_> effects_;
    std::vector<SpriteFlock*> flocks_;
    std::vector<std::unique_ptr<SpriteFlock>> stillFlocks_;
    // Follows the still flocks' sprites; opened with the first of them.
    int stillReader_ = -1;
    uint64_t stillChanges_ = 0;
    uint32_t seedCounter_ = 0;
    uint64_t stamps_ = 0;
};

}  // namespace engine
