#pragma once
// Things that draw. Here they only hold state: a drawing backend reads them
// through RendererModule::renderers() (headless runs draw nothing).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SlotList.h"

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

class SpriteRenderer : public Renderer {
public:
    SpriteRef sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    // World size before the object's scale: the picture's pixels over pixelsPerUnit.
    Vector2 size() const;
};

// Draws the mesh made by a skeleton or other component on the same object.
class MeshRenderer : public Renderer {
public:
    MaterialRef material;
};

// A line through the recent world positions of its object.
class TrailRenderer : public Renderer {
public:
    MaterialRef material;
    float time = 0.25f;  // seconds a point lives
    float startWidth = 0.2f, endWidth = 0;
    Color startColor = Color::White(), endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.1f;
    bool emitting = true;

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Oldest first; out of range gives the origin.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 p);
    void Clear() { points_.clear(); }
    // Records the object's position and drops expired points (RendererModule, once a frame).
    void Advance(double now);

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
};

// A 3D text label.
class TextMesh : public Renderer {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 1;
    int fontSize = 0;  // 0: the font's default
};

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
};

}  // namespace engine
