/*
 * Forwards a component's calls to its GameObject, to the current Engine and to that engine's
 * scheduler. Enabling and disabling pass through the engine, which delivers OnEnable and OnDisable
 * and queues Start. Except in setEnabled, the object pointer is used unchecked, so the component
 * must be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

template class BasicScheduler<Component>;

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Comes before refreshEnabledState, whose callbacks may already ask for the cached state.
    refreshActiveAndEnabled();
    if (gameObject_) gameObject_->transform().noteStructureChange();
    // An unattached component stops here, as refreshEnabledState may reach through the object
    // pointer.
    if (gameObject_) Engine::current().refreshEnabledState(*this);
}

// enabled_ plays no part here, so a disabled component on an active object can still start
// routines.
bool Component::mayStartRoutine() const { return gameObject_->activeInHierarchy() && !isMarkedForDestroy(); }
bool Component::keepsRoutines() const {
    return !isMarkedForDestroy() && !gameObject_->isMarkedForDestroy() && gameObject_->activeInHierarchy();
}
bool Component::keepsInvokes() const { return !isMarkedForDestroy() && !gameObject_->isMarkedForDestroy(); }

// Engine::runList reads the flag right after this call and drops the component from that list;
// enlist then skips it on re-enabling.
void Component::Update() { hasUpdate_ = false; }
void Component::FixedUpdate() { hasFixedUpdate_ = false; }
void Component::LateUpdate() { hasLateUpdate_ = false; }

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::current().scheduler().startRoutine(*this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& handle) { Engine::current().scheduler().stopRoutine(handle); }
void Component::StopAllRoutines() { Engine::current().scheduler().stopRoutinesOf(*this); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    Engine::current().scheduler().invoke(*this, name, delay, -1, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    Engine::current().scheduler().invoke(*this, name, delay, rate, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) { Engine::current().scheduler().cancelInvoke(*this, &name); }
void Component::CancelInvoke() { Engine::current().scheduler().cancelInvoke(*this, nullptr); }
bool Component::IsInvoking(const std::string& name) const {
    return Engine::current().scheduler().isInvoking(*this, name);
}

}  // namespace engine
