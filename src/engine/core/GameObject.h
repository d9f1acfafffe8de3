#pragma once
// A named, tagged node of a scene: one Transform and an ordered list of components.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

namespace detail {
// Dynamic types known not to be a T, by the address of their type_info (which
// never moves), so the next object of such a type is turned down at a glance.
template <class T>
struct KnownMisses {
    static constexpr size_t kSlots = 16;
    static inline thread_local const std::type_info* slots[kSlots] = {};
};
}  // namespace detail

// dynamic_cast for components. A failed dynamic_cast walks the hierarchy
// comparing type names, and lookups of absent kinds are the common case (the
// frame's UI walk, a virus asking for its parts): a type that failed once is
// remembered, and a final class needs only its exact type compared.
template <class T>
T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const std::type_info& type = typeid(*c);
        const std::type_info*& slot =
            detail::KnownMisses<T>::slots[(reinterpret_cast<uintptr_t>(&type) >> 4) % detail::KnownMisses<T>::kSlots];
        if (slot == &type) return nullptr;
        T* t;
        if constexpr (std::is_final_v<T>)
            t = type == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            t = dynamic_cast<T*>(c);
        if (!t) slot = &type;
        return t;
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

class GameObject : public Object {
public:
    // Creates an object in the active scene (under `parent` when given).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l != layer_) transform_->NoteChange();
        layer_ = l;
    }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->isMarkedForDestroy()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->isMarkedForDestroy()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_->children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject(std::string name, Scene* scene);
    void attach(std::unique_ptr<Component> c);
    void refreshActiveInHierarchy(bool parentActive);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* child : transform_->children()) child->gameObject().collectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

inline bool Component::isActiveAndEnabled() const { return activeAndEnabled_; }
inline void Component::refreshActiveAndEnabled() {
    activeAndEnabled_ = enabled_ && gameObject_ && gameObject_->activeInHierarchy() && awoken_;
}

}  // namespace engine
