#pragma once
// Base of every manager: T::Instance() returns the one live instance, finding it
// in the loaded scenes or making a host object for it when there is none.
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"

namespace CustomUtils {

template <class T>
class SingletonBehavior : public engine::Component {
public:
    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(lock());
        if (!cache()) {
            cache() = engine::FindObjectOfType<T>();
            const auto all = engine::FindObjectsOfType<T>();
            if (all.size() > 1) {
                engine::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopening the scene might fix it.");
            } else if (!cache()) {
                // Its Awake runs at once, even when asked for while a scene is being built.
                engine::Engine::current().outsideConstruction([] {
                    engine::GameObject* host = engine::GameObject::Create();
                    cache() = host->AddComponent<T>();
                    host->setName("(singleton) " + engine::TypeName<T>());
                });
            } else {
                engine::Log::Info("[Singleton] Using instance already created: " + cache()->gameObject().name());
            }
        }
        return cache().get();
    }

private:
    // A destroyed instance reads as none, so the next access looks again.
    static engine::Ref<T>& cache() {
        static engine::Ref<T> instance;
        return instance;
    }
    static std::recursive_mutex& lock() {
        static std::recursive_mutex m;
        return m;
    }
};

}  // namespace CustomUtils
