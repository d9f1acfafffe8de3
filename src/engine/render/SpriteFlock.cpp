#include "engine/render/SpriteFlock.h"

#include <algorithm>

#include "engine/core/ChangeJournal.h"
#include "engine/render/RendererModule.h"
#include "engine/render/WorldAffine.h"

namespace engine {

SpriteFlock::SpriteFlock(int sortingOrder, Placing placing)
    : module_(&Engine::current().module<RendererModule>()), sortingOrder_(sortingOrder), placing_(placing) {
    if (placing_ == Placing::ByTransforms) module_->openStillReader();
    module_->flocks_.push_back(this);
}

SpriteFlock::~SpriteFlock() {
    compact();
    for (SpriteRenderer* r : sprites_) {
        if (module_ && placing_ == Placing::ByTransforms)
            module_->stillJournal().Unfollow(module_->stillReader_, r->transform());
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
    if (placing_ == Placing::ByTransforms && module_) {
        module_->stillJournal().Follow(module_->stillReader_, sprite.transform());
        placeByTransform(members_.back(), sprite);
    }
}

void SpriteFlock::placeByTransform(Member& m, const SpriteRenderer& sprite) {
    const Affine a = WorldOf(sprite.transform());
    m.center = {a.m[0][3], a.m[1][3]};
    m.axisX = {a.m[0][0], a.m[1][0]};
    m.axisY = {a.m[0][1], a.m[1][1]};
    m.given = true;
}

void SpriteFlock::placeAll() {
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (const SpriteRenderer* r = sprites_[i]) placeByTransform(members_[i], *r);
}

void SpriteFlock::remove(Renderer& sprite) {
    const size_t slot = sprite.flockSlot_;
    if (slot >= sprites_.size() || sprites_[slot] != &sprite) return;
    sprites_[slot] = nullptr;
    members_[slot].picture.reset();
    // Its object outlives its parts: the transform is still there.
    if (placing_ == Placing::ByTransforms && module_)
        module_->stillJournal().Unfollow(module_->stillReader_, sprite.transform());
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

size_t SpriteFlock::slotOf(const SpriteRenderer& sprite) const {
    const size_t slot = sprite.flockSlot_;
    return sprite.flock_ == this && slot < sprites_.size() && sprites_[slot] == &sprite ? slot : SIZE_MAX;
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
    ++layout_;
}

}  // namespace engine
