#pragma once
// Scene objects (objects, transforms, components and their life tokens) come
// from size-class pools: a play makes and clears thousands of small effects,
// and the general allocator's cost per block was most of a clear. Blocks of one
// size lie side by side, so a pass over many alike objects stays in cache.
// Freed blocks are kept for the next ones of their size, never handed back.
// Each thread has pools of its own; a block freed on another thread joins that
// thread's pool. Sanitizer builds use the general allocator, so they still see
// every use after free.
#include <cstddef>
#include <memory>

namespace engine::detail {

void* PoolAllocate(std::size_t size);
void PoolFree(void* p, std::size_t size) noexcept;

// For std::allocate_shared: the life tokens' shared blocks.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine::detail
