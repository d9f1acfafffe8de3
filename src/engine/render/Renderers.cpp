#include "engine/render/Renderers.h"

#include <algorithm>

#include "engine/core/ChangeJournal.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteFlock.h"

namespace engine {

Renderer::~Renderer() {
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
    return {static_cast<float>(sprite->texture->width) / sprite->pixelsPerUnit,
            static_cast<float>(sprite->texture->height) / sprite->pixelsPerUnit};
}

void SpriteRenderer::releaseTintSource(const TintSource* source) {
    SpriteColor& c = color_;
    if (!c.tint || c.tint != source) return;
    Color t;
    uint64_t when = 0;
    if (c.tint->tintOf(c.tintKey, t, when) && when > c.colorStamp) {
        c.color = t;
        c.colorStamp = when;
    }
    c.tint = nullptr;
    colorChanged();
}

void SpriteRenderer::releaseAlphaCap(const AlphaCap* cap) {
    SpriteColor& c = color_;
    if (!c.cap || c.cap != cap) return;
    float a = 1;
    uint64_t when = 0;
    if (c.cap->capOf(c.capKey, a, when)) {
        c.ceiling = a;
        c.ceilingStamp = when;
    }
    c.cap = nullptr;
    colorChanged();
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
    std::erase_if(points_, [&](const Point& p) { return now - p.born > static_cast<double>(time); });
    if (!emitting) return;
    const Vector3 here = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

RendererModule::RendererModule(Engine& engine) : engine_(engine) {}

RendererModule::~RendererModule() {
    for (Renderer* r : renderers_.slots())
        if (r) r->module_ = nullptr;
    for (SpriteFlock* f : flocks_) {
        for (SpriteRenderer* r : f->sprites_)
            if (r) r->module_ = nullptr;
        f->module_ = nullptr;
    }
}

void RendererModule::add(Renderer* r) {
    r->module_ = this;
    if (r->flock_)
        r->flock_->add(*static_cast<SpriteRenderer*>(r));
    else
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
    if (r->flock_) r->flock_->remove(*r);
}

void RendererModule::SetFlock(SpriteRenderer& sprite, SpriteFlock* flock) {
    if (flock == sprite.flock_) return;
    // Moved from one list to the other as a sprite switched off and on again would be.
    RendererModule* on = sprite.module_;
    if (on) on->remove(&sprite);
    sprite.flock_ = flock;
    if (on) on->add(&sprite);
}

void SpriteRenderer::setFlock(SpriteFlock* flock) { RendererModule::SetFlock(*this, flock); }

SpriteFlock& RendererModule::StillFlock(int sortingOrder) {
    for (const auto& f : stillFlocks_)
        if (f->sortingOrder() == sortingOrder) return *f;
    return *stillFlocks_.emplace_back(std::make_unique<SpriteFlock>(sortingOrder, SpriteFlock::Placing::ByTransforms));
}

void RendererModule::openStillReader() {
    if (stillReader_ < 0) stillReader_ = engine_.journal().Open({});
}

void RendererModule::Render() {
    // A still sprite moved (or something above it did): rare, so they are all placed again.
    if (stillReader_ < 0) return;
    const uint64_t changes = engine_.journal().changes(stillReader_);
    if (changes == stillChanges_) return;
    stillChanges_ = changes;
    for (const auto& f : stillFlocks_) f->placeAll();
}

void SpriteRenderer::tellFlock() { RendererModule::FlockOf(*this)->Refresh(*this); }

SpriteFlock* SpriteRenderer::flock() const { return RendererModule::FlockOf(*this); }

void RendererModule::Effects(float dt) {
    const double now = engine_.time().time;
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
    std::stable_sort(out.begin(), out.end(),
                     [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

uint32_t RendererModule::NextParticleSeed() { return engine_.options().seed * 2654435761u + (++seedCounter_) * 40503u; }

}  // namespace engine
