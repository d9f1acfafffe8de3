#pragma once
namespace engine {

class GameObject;
class Collider2D;
class Rigidbody2D;

// What a collider hit: gameObject, collider and rigidbody are the other side;
// thisCollider is the collider of the object being told.
struct Collision2D {
    GameObject* gameObject = nullptr;
    Collider2D* collider = nullptr;
    Collider2D* thisCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the other side's body, or none
};

}  // namespace engine
