#include "engine/render/TextureAtlas.h"

#include <algorithm>

namespace engine {

TextureAtlas::TextureAtlas(int pageSize, int padding, int firstSize)
    : pageSize_(std::max(pageSize, 1)),
      padding_(std::max(padding, 0)),
      firstSize_(firstSize > 0 ? std::min(firstSize, pageSize_) : pageSize_) {}

bool TextureAtlas::placeIn(Page& page, int w, int h, AtlasSlot& out, int padding) {
    // The shelf that wastes the least height; a new one below the last when none fits, or
    // when the best would waste more than the picture's own height and there is room below.
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves)
        if (s.height >= h && s.used + w <= page.width && (!best || s.height < best->height)) best = &s;
    const bool roomBelow = page.top + h <= page.height;
    if ((!best || (best->height > 2 * h && roomBelow))) {
        if (!roomBelow) return false;
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        best = &page.shelves.back();
    }
    out.x = best->used + padding;
    out.y = best->y + padding;
    best->used += w;
    return true;
}

bool TextureAtlas::placeGrowing(Page& page, int w, int h, AtlasSlot& out) const {
    if (placeIn(page, w, h, out, padding_)) return true;
    // Grown only when the picture fits at the largest size; the shorter side doubles first.
    Page largest = page;
    largest.width = largest.height = pageSize_;
    AtlasSlot probe;
    if (!placeIn(largest, w, h, probe, padding_)) return false;
    // Each step takes the doubling that makes room with the smaller page; when neither does
    // yet, the shorter side doubles.
    while (!placeIn(page, w, h, out, padding_)) {
        Page wider = page, taller = page;
        wider.width = std::min(pageSize_, page.width * 2);
        taller.height = std::min(pageSize_, page.height * 2);
        AtlasSlot unused;
        const bool widerFits = wider.width > page.width && placeIn(wider, w, h, unused, padding_);
        const bool tallerFits = taller.height > page.height && placeIn(taller, w, h, unused, padding_);
        if (widerFits && (!tallerFits || wider.width * wider.height <= taller.width * taller.height))
            page.width = wider.width;
        else if (tallerFits)
            page.height = taller.height;
        else if ((page.width <= page.height && page.width < pageSize_) || page.height >= pageSize_)
            page.width = wider.width;
        else
            page.height = taller.height;
    }
    return true;
}

AtlasSlot TextureAtlas::Place(int width, int height) {
    AtlasSlot slot;
    if (width <= 0 || height <= 0) return slot;
    const int w = width + 2 * padding_, h = height + 2 * padding_;
    if (w > pageSize_ || h > pageSize_) return slot;
    slot.width = width;
    slot.height = height;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (placeGrowing(pages_[i], w, h, slot)) {
            slot.page = static_cast<int>(i);
            return slot;
        }
    pages_.emplace_back();
    pages_.back().width = pages_.back().height = firstSize_;
    placeGrowing(pages_.back(), w, h, slot);
    slot.page = static_cast<int>(pages_.size()) - 1;
    return slot;
}

}  // namespace engine
