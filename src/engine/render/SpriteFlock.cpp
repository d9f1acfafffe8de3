/*
 * Keeps parallel lists of places, looks, colours and picture references, where one slot number
 * serves a sprite in all of them. Joining appends a record, leaving only makes a hole, and compact
 * closes the holes when the lists are next read. Slots can therefore change at a compaction, which
 * layout_ counts. In the ByTransforms mode the flock also follows its sprites' transforms in the
 * module's journal and places them itself.
 */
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
    // With the holes closed no entry is null, so the loop can use each one unchecked.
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
    places_.emplace_back();
    looks_.emplace_back();
    colors_.emplace_back();
    pictures_.emplace_back();
    // Refresh finds the record through slotOf, so flock_ must already point here and the slot must
    // be set, or nothing is copied.
    Refresh(sprite);
    if (placing_ == Placing::ByTransforms && module_) {
        module_->stillJournal().Follow(module_->stillReader_, sprite.transform());
        placeByTransform(places_.back(), sprite);
    }
}

void SpriteFlock::placeByTransform(Placement& p, const SpriteRenderer& sprite) {
    const Affine a = WorldOf(sprite.transform());
    // Columns 0 and 1 are the axes and column 3 the centre: scaled by 2, turned 90 degrees and
    // standing at (5, 1) gives centre (5, 1), axisX (0, 2), axisY (-2, 0).
    p = {{a.m[0][3], a.m[1][3]}, {a.m[0][0], a.m[1][0]}, {a.m[0][1], a.m[1][1]}, true};
}

void SpriteFlock::placeAll() {
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (const SpriteRenderer* r = sprites_[i]) placeByTransform(places_[i], *r);
}

void SpriteFlock::remove(Renderer& sprite) {
    const size_t slot = sprite.flockSlot_;
    if (slot >= sprites_.size() || sprites_[slot] != &sprite) return;
    // Leaving a hole keeps the other sprites' slots valid until the next compact.
    sprites_[slot] = nullptr;
    looks_[slot].picture = nullptr;
    pictures_[slot].reset();
    // Its object outlives its parts: the transform is still there.
    if (placing_ == Placing::ByTransforms && module_)
        module_->stillJournal().Unfollow(module_->stillReader_, sprite.transform());
    sprite.flockSlot_ = SIZE_MAX;
    ++holes_;
}

void SpriteFlock::Place(const SpriteRenderer& sprite, Vector2 center, Vector2 axisX, Vector2 axisY) {
    if (const size_t slot = memberOf(sprite); slot != SIZE_MAX) places_[slot] = {center, axisX, axisY, true};
}

size_t SpriteFlock::slotOf(const SpriteRenderer& sprite) const {
    const size_t slot = sprite.flockSlot_;
    return sprite.flock_ == this && slot < sprites_.size() && sprites_[slot] == &sprite ? slot : SIZE_MAX;
}

void SpriteFlock::Refresh(const SpriteRenderer& sprite) {
    if (const size_t slot = memberOf(sprite); slot != SIZE_MAX) {
        // This reference keeps alive the raw pointer stored in looks_.
        pictures_[slot] = sprite.sprite;
        looks_[slot] = {sprite.sprite.get(), sprite.flipX, sprite.flipY};
        colors_[slot] = sprite.colorState();
    }
}

// Slides records down in joining order: A, hole, C, D becomes A, C, D, with C now at slot 1 and D
// at 2. Since out never passes i, no unread record is overwritten.
void SpriteFlock::compact() const {
    if (holes_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (SpriteRenderer* r = sprites_[i]) {
            r->flockSlot_ = out;
            sprites_[out] = r;
            if (out != i) {
                places_[out] = places_[i];
                looks_[out] = looks_[i];
                colors_[out] = colors_[i];
                pictures_[out] = std::move(pictures_[i]);
            }
            ++out;
        }
    sprites_.resize(out);
    places_.resize(out);
    looks_.resize(out);
    colors_.resize(out);
    pictures_.resize(out);
    holes_ = 0;
    // Tells owners that the slots they kept from slotOf must be looked up again.
    ++layout_;
}

}  // namespace engine
