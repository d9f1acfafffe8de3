/*
 * Gives an object its shared life token on construction and clears the token's target on
 * destruction, so handles that outlive the object read null.
 */
#include "engine/core/Object.h"

#include "engine/core/ObjectPool.h"

namespace engine {

void* Object::operator new(std::size_t size) { return detail::PoolAllocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { detail::PoolFree(p, size); }

Object::Object() : token_(std::allocate_shared<detail::LifeToken>(detail::PoolAllocator<detail::LifeToken>())) {
    token_->target = this;
}

Object::~Object() { token_->target = nullptr; }

}  // namespace engine
