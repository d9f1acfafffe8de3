#pragma once
// Packs pictures into square pages (shelves, first fit), so a frame's sprites
// share a few textures and draw in a few batches. Only the places are kept
// here; the backend copies the pixels.
#include <vector>

namespace engine {

// How the window packs its pictures, in one place so whatever stands in for it packs the same.
// Small pictures only go into pages (the large get their own textures), so a page need not be large.
constexpr int kAtlasPageSize = 1024;
// Clear pixels round each picture in its page, so filtering never reaches a neighbour.
constexpr int kAtlasPadding = 2;
// A picture this large (a backdrop) gets a texture of its own, of its size: a page large enough
// for it would hold mostly nothing, and an opaque one can be drawn without blending.
constexpr long kOwnTextureArea = 256L * 256;

inline bool WantsOwnTexture(int width, int height) {
    return static_cast<long>(width) * height >= kOwnTextureArea || width + 2 * kAtlasPadding > kAtlasPageSize ||
           height + 2 * kAtlasPadding > kAtlasPageSize;
}

struct AtlasSlot {
    int page = -1;  // -1: did not fit (larger than a page)
    int x = 0, y = 0, width = 0, height = 0;
    bool valid() const { return page >= 0; }
};

class TextureAtlas {
public:
    // `padding` clear pixels around each picture keep filtering from bleeding in the neighbours.
    explicit TextureAtlas(int pageSize = 2048, int padding = 2);

    // A place for a width x height picture; opens a new page when the others are full.
    AtlasSlot Place(int width, int height);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pageSize() const { return pageSize_; }

private:
    struct Shelf {
        int y, height, used;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;  // first row under the last shelf
    };
    bool placeIn(Page& page, int w, int h, AtlasSlot& out);

    int pageSize_, padding_;
    std::vector<Page> pages_;
};

}  // namespace engine
