#pragma once
// Packs pictures into pages (shelves, first fit), so a frame's sprites share a
// few textures and draw in a few batches. A page starts small and doubles a
// side when a picture needs room, up to the largest size, so its texture holds
// what was placed and little more. Only the places are kept here; the backend
// copies the pixels (and a grown page's old pixels into its larger texture).
#include <cstddef>
#include <vector>

namespace engine {

struct AtlasSlot {
    int page = -1;  // -1: did not fit (larger than a page)
    int x = 0, y = 0, width = 0, height = 0;
    bool valid() const { return page >= 0; }
};

class TextureAtlas {
public:
    // `padding` clear pixels around each picture keep filtering from bleeding in the neighbours;
    // pages start at `firstSize` square (0: at `pageSize`) and grow to `pageSize` square.
    explicit TextureAtlas(int pageSize = 2048, int padding = 2, int firstSize = 0);

    // A place for a width x height picture; grows a page or opens a new one when the others are full.
    AtlasSlot Place(int width, int height);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pageSize() const { return pageSize_; }
    // A page's size now; places on it lie inside it.
    int pageWidth(int page) const { return pages_[static_cast<std::size_t>(page)].width; }
    int pageHeight(int page) const { return pages_[static_cast<std::size_t>(page)].height; }

private:
    struct Shelf {
        int y, height, used;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;  // first row under the last shelf
        int width = 0, height = 0;
    };
    static bool placeIn(Page& page, int w, int h, AtlasSlot& out, int padding);
    bool placeGrowing(Page& page, int w, int h, AtlasSlot& out) const;

    int pageSize_, padding_, firstSize_;
    std::vector<Page> pages_;
};

}  // namespace engine
