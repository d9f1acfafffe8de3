#pragma once
// Sprites by the thousand whose places their owner keeps in packed records of its
// own (an effect's flights), not in their objects. The flock holds, for each one,
// what painting it takes: the place its owner last gave, its picture and flips, and
// a copy of what decides its colour (kept up by the sprite). The painter paints them
// from these records in one pass, with no walk up their transforms and no look into
// the sprites themselves. A sprite joins with SpriteRenderer::setFlock; while it is
// enabled it is painted from here and not with the renderers' list, at the place its
// owner last gave (not at all before the first). Its picture and flips are taken when
// it joins: Refresh after changing them. A flock paints after the renderers of its
// sorting order (the order its sprites are painted at), its sprites in the order
// they joined.
//
// A flock of still sprites (RendererModule::StillFlock: effects that stay where they were
// made) places its sprites itself, from their transforms, when they join and again in a
// frame after any of them, or anything above one, moved (the change journal tells).
#include <cstddef>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

class Renderer;
class RendererModule;

class SpriteFlock {
public:
    // Its object's world centre and its local x and y axes as the world has them (its
    // scale and turn included), as its transform would put it.
    struct Placement {
        Vector2 center{}, axisX{1, 0}, axisY{0, 1};
        bool given = false;
    };
    struct Look {
        const Sprite* picture = nullptr;  // kept alive by the flock while it is a member
        bool flipX = false, flipY = false;
    };

    enum class Placing { ByOwner, ByTransforms };
    // In the running engine's renderers.
    explicit SpriteFlock(int sortingOrder, Placing placing = Placing::ByOwner);
    // Its sprites are drawn by their transforms again.
    ~SpriteFlock();
    SpriteFlock(const SpriteFlock&) = delete;  // its sprites and the renderers point at it
    SpriteFlock& operator=(const SpriteFlock&) = delete;

    int sortingOrder() const { return sortingOrder_; }
    Placing placing() const { return placing_; }
    // Ignored for a sprite that is not one of its enabled ones.
    void Place(const SpriteRenderer& sprite, Vector2 center, Vector2 axisX, Vector2 axisY);
    // The same by the sprite's record's place (slotOf), which an owner placing thousands
    // keeps, so as not to look into each sprite: good until layout() changes.
    size_t slotOf(const SpriteRenderer& sprite) const;
    uint64_t layout() const {
        compact();
        return layout_;
    }
    void PlaceAt(size_t slot, const SpriteRenderer& sprite, Vector2 center, Vector2 axisX, Vector2 axisY) {
        if (slot >= sprites_.size() || sprites_[slot] != &sprite) return;
        places_[slot] = {center, axisX, axisY, true};
    }
    void PlaceAxesAt(size_t slot, const SpriteRenderer& sprite, Vector2 axisX, Vector2 axisY) {
        if (slot >= sprites_.size() || sprites_[slot] != &sprite) return;
        places_[slot].axisX = axisX;
        places_[slot].axisY = axisY;
    }
    // Its place alone, the axes given before standing: the owner vouches that the record
    // is still its sprite's (a record left by a sprite is never painted).
    void PlaceCenterAt(size_t slot, Vector2 center) {
        if (slot < places_.size()) places_[slot].center = center;
    }
    // Takes the sprite's picture, flips and colour again.
    void Refresh(const SpriteRenderer& sprite);
    // Its enabled sprites.
    size_t size() const { return sprites_.size() - holes_; }

    // Its enabled sprites' records in the order they joined (closed up first), each kind in
    // a packed list of its own, by the same places: an owner placing them writes only places.
    const std::vector<Placement>& places() const {
        compact();
        return places_;
    }
    const std::vector<Look>& looks() const {
        compact();
        return looks_;
    }
    const std::vector<SpriteColor>& colors() const {
        compact();
        return colors_;
    }

private:
    friend class RendererModule;
    void add(SpriteRenderer& sprite);
    // By its place alone: it may be on its way out, its sprite part gone.
    void remove(Renderer& sprite);
    void compact() const;
    size_t memberOf(const SpriteRenderer& sprite) const { return slotOf(sprite); }
    // Every one of its sprites where its transform puts it (a flock of still sprites).
    void placeAll();
    static void placeByTransform(Placement& p, const SpriteRenderer& sprite);

    RendererModule* module_ = nullptr;
    int sortingOrder_ = 0;
    Placing placing_ = Placing::ByOwner;
    // By the same places: the sprites (none where one left) and their records.
    mutable std::vector<SpriteRenderer*> sprites_;
    mutable std::vector<Placement> places_;
    mutable std::vector<Look> looks_;
    mutable std::vector<SpriteColor> colors_;
    mutable std::vector<SpriteRef> pictures_;
    mutable size_t holes_ = 0;
    mutable uint64_t layout_ = 0;  // counts the times the records closed up
};

}  // namespace engine
