/*
 * Checks how an atlas hands out picture slots on square pages, whose side and padding are given to
 * its constructor. Calls build on one another, since a placed picture takes room from later ones.
 * A slot reports its page and the picture's own rectangle, padding left out, and valid() is false
 * when nothing was placed.
 */
#include "engine/render/TextureAtlas.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine;

namespace {
bool overlap(const AtlasSlot& a, const AtlasSlot& b, int pad) {
    if (a.page != b.page) return false;
    // Both rectangles grow by pad on each side, so slots are apart only from a gap of 2 * pad.
    // With pad 1, a slot ending at x 50 clears one starting at 52 but not one at 51.
    return a.x - pad < b.x + b.width + pad && b.x - pad < a.x + a.width + pad && a.y - pad < b.y + b.height + pad &&
           b.y - pad < a.y + a.height + pad;
}
}  // namespace

TEST(TextureAtlas, PacksWithoutOverlapInsideThePages) {
    TextureAtlas atlas(512, 2);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> size(4, 160);
    std::vector<AtlasSlot> slots;
    double area = 0;
    for (int i = 0; i < 300; ++i) {
        const int w = size(rng), h = size(rng);
        area += (w + 4.0) * (h + 4.0);
        const AtlasSlot s = atlas.Place(w, h);
        ASSERT_TRUE(s.valid());
        EXPECT_EQ(s.width, w);
        EXPECT_EQ(s.height, h);
        EXPECT_GE(s.x, 2);
        EXPECT_GE(s.y, 2);
        EXPECT_LE(s.x + w + 2, 512);
        EXPECT_LE(s.y + h + 2, 512);
        slots.push_back(s);
    }
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j)
            ASSERT_FALSE(overlap(slots[i], slots[j], 1)) << i << " and " << j << " share pixels or padding";
    // Every page but the last is at least half used.
    EXPECT_GE(area, 0.5 * (atlas.pageCount() - 1) * 512 * 512) << atlas.pageCount() << " pages";
}

TEST(TextureAtlas, SmallPicturesFillGapsOnEarlierShelves) {
    TextureAtlas atlas(256, 0);
    const AtlasSlot tall = atlas.Place(200, 100);
    const AtlasSlot wide = atlas.Place(256, 150);  // a shelf of its own below
    const AtlasSlot small = atlas.Place(40, 40);   // fits beside the first picture
    EXPECT_EQ(tall.page, 0);
    EXPECT_EQ(wide.page, 0);
    EXPECT_EQ(wide.y, 100);
    EXPECT_EQ(small.page, 0);
    EXPECT_EQ(small.y, 0);
    EXPECT_EQ(small.x, 200);
}

TEST(TextureAtlas, RefusesWhatCannotFitAndNothing) {
    TextureAtlas atlas(256, 2);
    // 254 + 2 * 2 = 258 is over the page's 256, while 252 + 4 in the next check fills it exactly.
    EXPECT_FALSE(atlas.Place(254, 10).valid()) << "too wide with its padding";
    EXPECT_TRUE(atlas.Place(252, 10).valid());
    EXPECT_FALSE(atlas.Place(0, 10).valid());
    EXPECT_FALSE(atlas.Place(10, -1).valid());
    // A page full of rows opens the next one.
    for (int i = 0; i < 20; ++i) atlas.Place(252, 20);
    // A row takes 20 + 2 * 2 = 24 px, so twenty of them need 480 and cannot share one 256 px page.
    const AtlasSlot last = atlas.Place(252, 20);
    EXPECT_EQ(last.page, atlas.pageCount() - 1);
    EXPECT_GE(atlas.pageCount(), 2);
}
