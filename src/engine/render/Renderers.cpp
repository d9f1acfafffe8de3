#include "engine/render/Renderers.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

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

Vector2 SpriteRenderer::size() const {
    if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return {};
    return {static_cast<float>(sprite->texture->width) / sprite->pixelsPerUnit,
            static_cast<float>(sprite->texture->height) / sprite->pixelsPerUnit};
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
    for (Renderer* r : renderers_) r->module_ = nullptr;
}

void RendererModule::add(Renderer* r) {
    r->module_ = this;
    renderers_.push_back(r);
    if (auto* t = dynamic_cast<TrailRenderer*>(r)) trails_.emplace_back(r, t);
    if (auto* p = dynamic_cast<ParticleSystem*>(r)) particles_.emplace_back(r, p);
}

void RendererModule::remove(Renderer* r) {
    r->module_ = nullptr;
    std::erase(renderers_, r);
    std::erase_if(trails_, [&](auto& e) { return e.first == r; });
    std::erase_if(particles_, [&](auto& e) { return e.first == r; });
}

void RendererModule::Effects(float dt) {
    const double now = engine_.time().time;
    // Copies: a trail or system may be switched off while others advance.
    for (auto e : std::vector(trails_))
        if (std::find(trails_.begin(), trails_.end(), e) != trails_.end()) e.second->Advance(now);
    for (auto e : std::vector(particles_))
        if (std::find(particles_.begin(), particles_.end(), e) != particles_.end()) e.second->Simulate(dt);
}

std::vector<Renderer*> RendererModule::SortedForDrawing() const {
    std::vector<Renderer*> out = renderers_;
    std::stable_sort(out.begin(), out.end(),
                     [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

uint32_t RendererModule::NextParticleSeed() { return engine_.options().seed * 2654435761u + (++seedCounter_) * 40503u; }

}  // namespace engine
