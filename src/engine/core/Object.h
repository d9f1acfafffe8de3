#pragma once
// Base of everything that lives in a scene, and the weak handle that reads as
// none once its target is destroyed.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every handle to it; cleared when the object dies.
struct LifeToken {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;  // handles point at this identity
    Object& operator=(const Object&) = delete;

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

// Weak handle: converts to false (and get() to nullptr) once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : token_(p ? static_cast<const Object*>(p)->lifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const {
        if (!token_ || !token_->target) return nullptr;
        return static_cast<T*>(token_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { token_.reset(); }

private:
    std::shared_ptr<detail::LifeToken> token_;
};

}  // namespace engine
