// Contacts: the solver reports begins and ends while it steps; they are delivered
// to the components of both sides once it is unlocked.
#include "engine/io/Guarded.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// Asked for every new pair of overlapping boxes, so it reads only what the
// solver's own fixture holds (filterOf); pieces of one collider share a body,
// which Box2D never pairs with itself.
bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const b2Filter& a = fa->GetFilterData();
    const b2Filter& b = fb->GetFilterData();
    if ((a.categoryBits | b.categoryBits) & kSweptBit) return false;  // the sweep reports these
    return layersCollide(a.groupIndex, b.groupIndex);
}

void PhysicsWorld::Impl::BeginContact(b2Contact* c) {
    Fixture* a = recordOf(c->GetFixtureA());
    Fixture* b = recordOf(c->GetFixtureB());
    if (!a || !b) return;
    if (++touching[key(a, b)] == 1)
        events.push_back({a->collider, b->collider, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()});
}

void PhysicsWorld::Impl::EndContact(b2Contact* c) {
    Fixture* a = recordOf(c->GetFixtureA());
    Fixture* b = recordOf(c->GetFixtureB());
    if (!a || !b) return;
    auto it = touching.find(key(a, b));
    if (it != touching.end() && --it->second <= 0) touching.erase(it);
}

void PhysicsWorld::Impl::deliver(Collider2D& self, Collider2D& other, bool trigger, bool selfSwept, bool otherSwept) {
    Rigidbody2D* selfRb = self.attachedRigidbody();
    Rigidbody2D* otherRb = other.attachedRigidbody();
    std::vector<Ref<Component>> targets;
    for (auto& c : self.gameObject().components()) targets.emplace_back(c.get());
    if (selfRb && &selfRb->gameObject() != &self.gameObject())
        for (auto& c : selfRb->gameObject().components()) targets.emplace_back(c.get());
    Collision2D col;
    col.gameObject = otherRb ? &otherRb->gameObject() : &other.gameObject();
    col.collider = &other;
    col.thisCollider = &self;
    col.rigidbody = otherRb;
    const Ref<Collider2D> selfRef(&self), otherRef(&other);
    for (auto& t : targets) {
        Component* comp = t.get();
        if (!comp || comp->isMarkedForDestroy()) continue;
        if (!(selfSwept ? present(selfRef.get()) : alive(selfRef.get()))) return;
        if (!(otherSwept ? present(otherRef.get()) : alive(otherRef.get()))) return;
        if (trigger)
            detail::guarded("OnTriggerEnter2D", comp->name(), [&] { comp->OnTriggerEnter2D(other); });
        else
            detail::guarded("OnCollisionEnter2D", comp->name(), [&] { comp->OnCollisionEnter2D(col); });
    }
}

void PhysicsWorld::AfterPhysicsStep() {
    auto run = [](std::vector<Impl::Event>& events, bool swept) {
        // a is the sweeping side of a swept event.
        auto ok = [&](const Impl::Event& e) {
            Collider2D* a = e.a.get();
            Collider2D* b = e.b.get();
            return (swept ? Impl::present(a) : Impl::alive(a)) && Impl::alive(b);
        };
        for (auto& e : events) {
            if (!ok(e)) continue;  // destroyed or switched off meanwhile
            Impl::deliver(*e.a.get(), *e.b.get(), e.trigger, swept, false);
            if (!ok(e)) continue;
            Impl::deliver(*e.b.get(), *e.a.get(), e.trigger, false, swept);
        }
    };
    // Callbacks may start new events; they wait for the next step.
    std::vector<Impl::Event>& swept = impl_->deliveringSwept;
    std::vector<Impl::Event>& solved = impl_->deliveringSolved;
    swept.swap(impl_->sweptEvents);
    solved.swap(impl_->events);
    run(swept, true);
    run(solved, false);
    swept.clear();
    solved.clear();
}

}  // namespace engine
