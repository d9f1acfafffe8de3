#pragma once
// The weak handle to a scene object that reads as none once its target is destroyed.
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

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
