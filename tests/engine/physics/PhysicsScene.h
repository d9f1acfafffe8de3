#pragma once
// A physics scene for the tests: an engine with helpers that make objects,
// bodies and shapes, and a component that writes down the contacts it gets.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

constexpr float kStep = 0.02f;  // one fixed step per frame

// Writes down every contact callback its object receives.
struct Recorder : Component {
    std::vector<std::string> triggers;    // names of the other objects
    std::vector<std::string> collisions;  // "name/tag" of the other objects
    std::vector<Collision2D> hits;
    void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(other.gameObject().name()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        collisions.push_back(c.gameObject->name() + "/" + c.gameObject->tag());
        hits.push_back(c);
    }
};

struct PhysicsScene {
    Engine eng;

    GameObject* Make(const std::string& name, Vector2 at) {
        auto* go = GameObject::Create(name);
        go->transform().setPosition(Vector3(at));
        return go;
    }
    Rigidbody2D* Body(GameObject* go, RigidbodyType2D type = RigidbodyType2D::Dynamic, float gravityScale = 1) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->setBodyType(type);
        rb->setGravityScale(gravityScale);
        return rb;
    }
    CircleCollider2D* Circle(GameObject* go, float r, bool trigger = false) {
        auto* c = go->AddComponent<CircleCollider2D>();
        c->setRadius(r);
        c->setIsTrigger(trigger);
        return c;
    }
    BoxCollider2D* Box(GameObject* go, Vector2 size, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider2D>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        return c;
    }
    void Steps(int n) { eng.Run(n, kStep); }
};

}  // namespace physics_test
