/*
 * Registers renderers while they are enabled, works out a sprite's shown colour, ages trails and
 * steps the effects. A renderer's module_ is set by add and cleared by remove, so it doubles as
 * the sign of being registered. The add step also records which renderers are trails or particle
 * systems, and Effects advances them from that record without casting again. Sprite colour is
 * settled by comparing stamps.
 */
#include "engine/render/Renderers.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

Renderer::~Renderer() {
    // The derived part is already destroyed here, so remove must manage with the pointer and
    // Renderer's own fields.
    if (module_) module_->remove(this);
}

void Renderer::OnEnable() {
    if (!module_) Engine::current().module<RendererModule>().add(this);
}

void Renderer::OnDisable() {
    if (module_) module_->remove(this);
}

uint64_t SpriteRenderer::NextStamp() { return Engine::current().module<RendererModule>().NextStamp(); }

Vector2 SpriteRenderer::size() const {
    if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return {};
    // A texture 256 pixels wide at 100 pixels per unit is 2.56 units wide.
    return {static_cast<float>(sprite->texture->width) / sprite->pixelsPerUnit,
            static_cast<float>(sprite->texture->height) / sprite->pixelsPerUnit};
}

Color SpriteRenderer::color() const {
    Color c = color_;
    uint64_t at = colorStamp_;
    if (tint_) {
        Color t;
        uint64_t when = 0;
        // On equal stamps the sprite's own colour stays.
        if (tint_->tintOf(tintKey_, t, when) && when > at) {
            c = t;
            at = when;
        }
    }
    float ceiling = ceiling_;
    uint64_t ceilingAt = ceilingStamp_;
    if (cap_) {
        float a = 1;
        uint64_t when = 0;
        if (cap_->capOf(capKey_, a, when)) {
            ceiling = a;
            ceilingAt = when;
        }
    }
    // A ceiling only lowers alpha, and only if it is newer than the colour: with a tint stamped 7,
    // a ceiling of 0.5 stamped 8 turns alpha 0.9 into 0.5, while one stamped 6 does nothing.
    if (ceilingAt > at) c.a = std::min(c.a, ceiling);
    return c;
}

// Keeps the source's tint, stamp included, as the sprite's own if it is the newer, so color()
// gives the same result once detached. The source must still be able to answer.
void SpriteRenderer::releaseTintSource(const TintSource* source) {
    if (!tint_ || tint_ != source) return;
    Color t;
    uint64_t when = 0;
    if (tint_->tintOf(tintKey_, t, when) && when > colorStamp_) {
        color_ = t;
        colorStamp_ = when;
    }
    tint_ = nullptr;
}

void SpriteRenderer::releaseAlphaCap(const AlphaCap* cap) {
    if (!cap_ || cap_ != cap) return;
    float a = 1;
    uint64_t when = 0;
    if (cap_->capOf(capKey_, a, when)) {
        ceiling_ = a;
        ceilingStamp_ = when;
    }
    cap_ = nullptr;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) return;
    points_[static_cast<size_t>(index)].position = p;
}

void TrailRenderer::Advance(double now) {
    // Expiry comes before the emitting check, so a stopped trail still shrinks away.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > static_cast<double>(time); });
    if (!emitting) return;
    const Vector3 here = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

RendererModule::RendererModule(Engine& engine) : engine_(engine) {}

RendererModule::~RendererModule() {
    // Renderers that outlive the module must not call back into it.
    for (Renderer* r : renderers_.slots())
        if (r) r->module_ = nullptr;
}

void RendererModule::add(Renderer* r) {
    r->module_ = this;
    renderers_.push(r);
    r->asTrail_ = dynamic_cast<TrailRenderer*>(r);
    r->asParticles_ = dynamic_cast<ParticleSystem*>(r);
    if (r->asTrail_ || r->asParticles_) effects_.push(r);
    if (r->kind_ == RendererKind::Other)
        r->kind_ = dynamic_cast<SpriteRenderer*>(r) ? RendererKind::Sprite
                   : dynamic_cast<MeshRenderer*>(r) ? RendererKind::Mesh
                   : r->asTrail_                    ? RendererKind::Trail
                   : r->asParticles_                ? RendererKind::Particles
                   : dynamic_cast<WorldText*>(r)    ? RendererKind::Text
                                                    : RendererKind::Other;
}

void RendererModule::remove(Renderer* r) {
    r->module_ = nullptr;
    renderers_.erase(r);
    effects_.erase(r);
}

void RendererModule::Effects(float dt) {
    const double now = engine_.time().time;
    // Compacting before the copy lines up the indices of both lists for the loops below.
    effects_.compact();
    // A copy: a trail or system may be switched off (or another one on) while others advance.
    const std::vector<Renderer*> list = effects_.slots();
    // Trails first, then particle systems, each in the order they were enabled.
    // No compaction until the next frame: a place still holding its renderer means it is still on.
    auto on = [&](size_t i) { return effects_.slots()[i] == list[i]; };
    for (size_t i = 0; i < list.size(); ++i)
        if (on(i) && list[i]->asTrail_) list[i]->asTrail_->Advance(now);
    for (size_t i = 0; i < list.size(); ++i)
        if (on(i) && list[i]->asParticles_) list[i]->asParticles_->Simulate(dt);
}

std::vector<Renderer*> RendererModule::SortedForDrawing() const {
    std::vector<Renderer*> out = renderers();
    // Stable, so renderers of equal order keep their list order.
    std::stable_sort(out.begin(), out.end(),
                     [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Unsigned arithmetic wraps, and each call moves the result on by 40503.
uint32_t RendererModule::NextParticleSeed() { return engine_.options().seed * 2654435761u + (++seedCounter_) * 40503u; }

}  // namespace engine
