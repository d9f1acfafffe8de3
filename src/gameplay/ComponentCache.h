#pragma once
// Per-entry component lookups for the scripted players that walk the stage's
// virus list every frame.
#include <cstddef>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Quellora {

// The component `T` of the i-th entry `go`, looked up once: a component never
// moves to another object, so a live one found on `go` stays its answer.
template <class T>
T* Cached(std::vector<engine::Ref<T>>& cache, size_t i, engine::GameObject& go) {
    if (cache.size() <= i) cache.resize(i + 1);
    T* t = cache[i].get();
    if (!t || &t->gameObject() != &go || t->isMarkedForDestroy()) {
        t = go.GetComponent<T>();
        cache[i] = t;
    }
    return t;
}

}  // namespace Quellora
