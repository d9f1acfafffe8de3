/*
 * Keeps an object's component list and its active state in step with its transform, its children
 * and the engine. An object is active in the hierarchy when its own flag and its parent's state
 * both are. A change of that result runs down the subtree, stopping at objects whose result stays
 * the same.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(std::make_unique<Transform>(*this)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Scene& scene = parent ? *parent->gameObject().scene() : Engine::current().scenes().active();
    return scene.create(name, parent);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    transform_->noteStructureChange();
    // Told last, when the component already has its owner and its place in the list.
    Engine::current().componentAttached(ref);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    transform_->noteStructureChange();
    const Transform* p = transform_->parent();
    // A root counts as having an active parent.
    refreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    transform_->noteStructureChange();
    // Refreshed for the whole list before the engine calls below, so code they run sees siblings'
    // new state.
    for (auto& c : components_) c->refreshActiveAndEnabled();
    Engine& engine = Engine::current();
    // Index loop: a callback may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!now) engine.scheduler().stopRoutinesOf(c);
        engine.refreshEnabledState(c);
    }
    for (size_t i = 0; i < transform_->children().size(); ++i)
        transform_->children()[i]->gameObject().refreshActiveInHierarchy(now);
}

}  // namespace engine
