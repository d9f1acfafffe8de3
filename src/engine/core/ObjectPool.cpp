#include "engine/core/ObjectPool.h"

#include <cstdint>
#include <new>

namespace engine::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64;  // up to 1 KiB; bigger ones go to the general allocator
constexpr std::size_t kChunk = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Trivial, so each thread's copy needs no construction guard.
struct Pools {
    FreeBlock* free[kClasses];
    char* bump[kClasses];
    char* end[kClasses];
};
thread_local Pools t_pools;

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* PoolAllocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kClasses * kGrain) return ::operator new(size);
    Pools& pools = t_pools;
    const std::size_t c = ClassOf(size);
    if (FreeBlock* b = pools.free[c]) {
        pools.free[c] = b->next;
        return b;
    }
    const std::size_t block = (c + 1) * kGrain;
    if (static_cast<std::size_t>(pools.end[c] - pools.bump[c]) < block) {
        // A new stretch for this size; the old one's tail is too short for a block.
        char* chunk = static_cast<char*>(::operator new(kChunk));
        pools.bump[c] = chunk;
        pools.end[c] = chunk + kChunk - kChunk % block;
    }
    void* p = pools.bump[c];
    pools.bump[c] += block;
    return p;
}

void PoolFree(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kClasses * kGrain) {
        ::operator delete(p);
        return;
    }
    Pools& pools = t_pools;
    const std::size_t c = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pools.free[c];
    pools.free[c] = b;
}

}  // namespace engine::detail
