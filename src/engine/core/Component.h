#pragma once
// Base of every behaviour. All callbacks are optional; a component that does not
// override Update, FixedUpdate or LateUpdate costs nothing per frame after its
// first frame.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle. Awake when the component comes to life (for templates and scenes:
    // once the whole tree is built), OnEnable/OnDisable as it becomes active and
    // enabled or stops being so, Start once before its first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions mark the component as having no such callback; do not call them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Routines: run at once up to their first wait, then by the frame loop.
    // They stop silently when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls by name, in game time, bound to this component's life.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

private:
    friend class GameObject;
    friend class Engine;
    friend class BasicScheduler<Component>;
    // What the scheduler asks of a host: a routine starts only on an active component
    // not being destroyed, and ends once it or its object is destroyed or goes inactive;
    // a delayed call ends once either is destroyed.
    bool mayStartRoutine() const;
    bool keepsRoutines() const;
    bool keepsInvokes() const;
    void noteScheduled() { scheduled_ = true; }
    GameObject* gameObject_ = nullptr;
    // Ever hosted a routine or a delayed call: only those are looked for at teardown.
    bool scheduled_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCallbackState_ = false;  // OnEnable delivered, OnDisable not yet
    // isActiveAndEnabled, kept up to date by whatever changes one of its parts
    // (this flag, awakening, the object's activity): the frame loop asks it of
    // every listed component, and the object lies elsewhere in memory.
    bool activeAndEnabled_ = false;
    void refreshActiveAndEnabled();
    bool pendingStart_ = false;
    bool hasUpdate_ = true, hasFixedUpdate_ = true, hasLateUpdate_ = true;
    // In the Update / FixedUpdate / LateUpdate lists of the frame loop.
    bool listed_[3] = {false, false, false};
};

}  // namespace engine

#include "engine/core/GameObject.h"
