#include "engine/render/SpriteFlock.h"

#include <algorithm>

#include "engine/render/RendererModule.h"

namespace engine {

SpriteFlock::SpriteFlock(int sortingOrder)
    : module_(&Engine::current().module<RendererModule>()), sortingOrder_(sortingOrder) {
    module_->flocks_.push_back(this);
}

SpriteFlock::~SpriteFlock() {
    compact();
    for (SpriteRenderer* r : sprites_) {
        r->flock_ = nullptr;
        r->flockSlot_ = SIZE_MAX;
        // Still enabled: it joins the renderers' list, as if switched on now.
        if (module_ && r->module_ == module_) module_->renderers_.push(r);
    }
    if (module_) std::erase(module_->flocks_, this);
}

void SpriteFlock::add(SpriteRenderer& sprite) {
    sprite.flockSlot_ = sprites_.size();
    sprites_.push_back(&sprite);
    members_.emplace_back();
    Refresh(sprite);
}

void SpriteFlock::remove(Renderer& sprite) {
    const size_t slot = sprite.flockSlot_;
    if (slot >= sprites_.size() || sprites_[slot] != &sprite) return;
    sprites_[slot] = nullptr;
    members_[slot].picture.reset();
    sprite.flockSlot_ = SIZE_MAX;
    ++holes_;
}

SpriteFlock::Member* SpriteFlock::memberOf(const SpriteRenderer& sprite) {
    const size_t slot = sprite.flockSlot_;
    if (sprite.flock_ != this || slot >= sprites_.size() || sprites_[slot] != &sprite) return nullptr;
    return &members_[slot];
}

void SpriteFlock::Place(const SpriteRenderer& sprite, Vector2 center, Vector2 axisX, Vector2 axisY) {
    if (Member* m = memberOf(sprite)) {
        m->center = center;
        m->axisX = axisX;
        m->axisY = axisY;
        m->given = true;
    }
}

void SpriteFlock::Refresh(const SpriteRenderer& sprite) {
    if (Member* m = memberOf(sprite)) {
        m->picture = sprite.sprite;
        m->flipX = sprite.flipX;
        m->flipY = sprite.flipY;
        m->color = sprite.colorState();
    }
}

void SpriteFlock::compact() const {
    if (holes_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (SpriteRenderer* r = sprites_[i]) {
            r->flockSlot_ = out;
            sprites_[out] = r;
            if (out != i) members_[out] = std::move(members_[i]);
            ++out;
        }
    sprites_.resize(out);
    members_.resize(out);
    holes_ = 0;
}

}  // namespace engine
