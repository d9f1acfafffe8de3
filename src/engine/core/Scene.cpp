#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject* Scene::create(const std::string& name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(name, this)));
    GameObject* go = objects_.back().get();
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->isMarkedForDestroy()) out.push_back(o.get());
    return out;
}

void Scene::transfer(GameObject& go, Scene& dest) {
    Scene* src = go.scene_;
    if (src == &dest) return;
    auto it = std::find_if(src->objects_.begin(), src->objects_.end(), [&](auto& p) { return p.get() == &go; });
    if (it != src->objects_.end()) {
        dest.objects_.push_back(std::move(*it));
        src->objects_.erase(it);
    }
    go.scene_ = &dest;
    for (Transform* c : go.transform().children()) transfer(c->gameObject(), dest);
}

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

void SceneManager::LoadScene(const std::string& name) { Engine::current().scenes().load(name); }
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::current().scenes().loadAsync(name);
}
Scene& SceneManager::GetActiveScene() { return Engine::current().scenes().active(); }

void SceneManager::load(const std::string& name) {
    if (!builders_.count(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    if (engine_.inFrame())
        pendingLoad_ = name;
    else
        activate(name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->scene_ = name;
    if (!builders_.count(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        op->done_ = true;
        op->progress_ = 1;
        return op;
    }
    pendingAsync_.push_back(op);
    return op;
}

void SceneManager::endOfFrame() {
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        activate(name);
    }
    // Loading takes one frame; activation waits for permission.
    for (size_t i = 0; i < pendingAsync_.size();) {
        auto op = pendingAsync_[i];
        if (op->framesLoading_++ == 0) {
            op->progress_ = 0.9f;
            ++i;
            continue;
        }
        if (!op->allowSceneActivation) {
            ++i;
            continue;
        }
        pendingAsync_.erase(pendingAsync_.begin() + static_cast<long>(i));
        activate(op->scene_);
        op->progress_ = 1;
        op->done_ = true;
    }
}

void SceneManager::activate(const std::string& name) {
    // Tear the old scene down completely before the new one is built.
    for (GameObject* root : active_->GetRootGameObjects()) engine_.destroy(root, 0);
    clear(*active_);
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::make_unique<Scene>(name);
    // Whatever clear() could not finish stays alive in the new scene rather than dangling.
    for (GameObject* root : old->GetRootGameObjects()) Scene::transfer(*root, *active_);
    engine_.beginConstruction();
    // A failing builder must not leave construction open: nothing made later would wake.
    try {
        builders_[name]();
    } catch (const std::exception& e) {
        Log::Error("Scene '" + name + "' failed to build: " + e.what());
    } catch (...) {
        Log::Error("Scene '" + name + "' failed to build");
    }
    engine_.endConstruction();
}

void SceneManager::destroyAll() {
    // Twice: closing the persistent set may make objects in the active scene.
    for (int pass = 0; pass < 2; ++pass)
        for (Scene* s : loaded()) clear(*s);
}

void SceneManager::clear(Scene& scene) {
    // An OnDestroy may make objects (a manager's accessor, say) in the dying scene:
    // they go with it, torn down like the rest, rather than freed behind the engine's back.
    for (int round = 0; round < 16 && !scene.objects_.empty(); ++round) {
        for (auto& o : scene.objects_) engine_.destroy(o.get(), 0);
        engine_.processDestroysNow();
    }
    if (!scene.objects_.empty())
        Log::Error("Scene '" + scene.name() + "': objects kept being made while it closed; " +
                   std::to_string(scene.objects_.size()) + " kept");
}

}  // namespace engine
