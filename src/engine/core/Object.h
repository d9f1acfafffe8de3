#pragma once
// Base of everything that lives in a scene.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/LifeToken.h"

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;  // handles point at this identity
    Object& operator=(const Object&) = delete;

    // From the object pools (ObjectPool.h); the size is the whole object's.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    virtual const std::string& name() const = 0;
    const std::shared_ptr<detail::LifeToken>& lifeToken() const { return token_; }
    // Destroy() was called; the object still works until the end of the frame.
    bool isMarkedForDestroy() const { return markedForDestroy_; }

protected:
    void invalidateHandles() { token_->target = nullptr; }

private:
    friend class Engine;
    friend class Scene;
    friend class GameObject;
    std::shared_ptr<detail::LifeToken> token_;
    bool markedForDestroy_ = false;
    bool tornDown_ = false;  // OnDestroy delivered; freed with this round of destruction
};

}  // namespace engine

// Code that holds objects holds them by Ref: the handle comes with the base.
#include "engine/core/Ref.h"
