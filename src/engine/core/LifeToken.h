#pragma once

namespace engine {

class Object;

namespace detail {
// Shared between an object and every handle to it; cleared when the object dies.
struct LifeToken {
    Object* target = nullptr;
};
}  // namespace detail

}  // namespace engine
