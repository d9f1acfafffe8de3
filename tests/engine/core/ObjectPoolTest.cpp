#include "engine/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using engine::detail::PoolAllocate;
using engine::detail::PoolFree;

namespace {
struct Block {
    unsigned char* p;
    size_t size;
    unsigned char mark;
};
void Fill(const Block& b) { std::memset(b.p, b.mark, b.size); }
bool Intact(const Block& b) {
    for (size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.mark) return false;
    return true;
}
}  // namespace

// Blocks of every size, freed and made again in a jumble, never share a byte,
// and are aligned for any object.
TEST(ObjectPool, BlocksOfMixedSizesNeverOverlapThroughReuse) {
    std::vector<Block> live;
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 4000; ++round) {
        if (!live.empty() && next() % 3 == 0) {
            const size_t i = next() % live.size();
            ASSERT_TRUE(Intact(live[i])) << "block " << i << " was written by another";
            PoolFree(live[i].p, live[i].size);
            live.erase(live.begin() + static_cast<long>(i));
            continue;
        }
        // Mostly small, now and then past the pooled sizes.
        const size_t size = next() % 10 == 0 ? 1025 + next() % 3000 : 1 + next() % 1024;
        Block b{static_cast<unsigned char*>(PoolAllocate(size)), size, static_cast<unsigned char>(next())};
        ASSERT_EQ(reinterpret_cast<uintptr_t>(b.p) % alignof(std::max_align_t), 0u) << size;
        Fill(b);
        live.push_back(b);
    }
    for (const Block& b : live) {
        EXPECT_TRUE(Intact(b));
        PoolFree(b.p, b.size);
    }
}
