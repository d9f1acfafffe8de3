/*
 * Finds places for pictures by stacking shelves from the top of each page down: Place adds the
 * padding and offers the size to the pages in order, and placeIn takes a shelf or opens one.
 * Places are never given back.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>

namespace engine {

TextureAtlas::TextureAtlas(int pageSize, int padding)
    : pageSize_(std::max(pageSize, 1)), padding_(std::max(padding, 0)) {}

bool TextureAtlas::placeIn(Page& page, int w, int h, AtlasSlot& out) {
    // The shelf that wastes the least height; a new one below the last when none fits.
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves)
        if (s.height >= h && s.used + w <= pageSize_ && (!best || s.height < best->height)) best = &s;
    if (!best) {
        // Refusing changes neither the page nor the slot, so Place can offer the same slot to the
        // next page.
        if (page.top + h > pageSize_) return false;
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        best = &page.shelves.back();
    }
    out.x = best->used + padding_;
    out.y = best->y + padding_;
    best->used += w;
    return true;
}

AtlasSlot TextureAtlas::Place(int width, int height) {
    AtlasSlot slot;
    if (width <= 0 || height <= 0) return slot;
    // With padding 2, a 60 x 30 picture takes 64 x 34.
    const int w = width + 2 * padding_, h = height + 2 * padding_;
    if (w > pageSize_ || h > pageSize_) return slot;
    slot.width = width;
    slot.height = height;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (placeIn(pages_[i], w, h, slot)) {
            slot.page = static_cast<int>(i);
            return slot;
        }
    pages_.emplace_back();
    // This can't fail: the size was checked against the page above, and the page is empty.
    placeIn(pages_.back(), w, h, slot);
    slot.page = static_cast<int>(pages_.size()) - 1;
    return slot;
}

}  // namespace engine
