#pragma once
// Named scenes built by registered builder functions, and the loader that swaps them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Engine;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;  // owns its objects
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    int objectCount() const { return static_cast<int>(objects_.size()); }
    // Moves `go` and its descendants into `dest`.
    static void transfer(GameObject& go, Scene& dest);

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    GameObject* create(const std::string& name, Transform* parent);
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// Progress of an asynchronous scene load. Progress stops at 0.9 while
// allowSceneActivation is false; the scene replaces the old one at the end of
// the frame in which it is allowed.
class SceneLoadOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    int framesLoading_ = 0;
};

using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Registers the builder that creates a scene's objects (in the new active scene).
    void Register(const std::string& name, SceneBuilder builder);
    bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }

    // Outside a frame the load happens at once; inside a frame, at its end.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();

    Scene& active() { return *active_; }
    Scene& persistent() { return *persistent_; }
    // Active scene then persistent set.
    std::vector<Scene*> loaded() { return {active_.get(), persistent_.get()}; }

    void load(const std::string& name);
    std::shared_ptr<SceneLoadOperation> loadAsync(const std::string& name);
    // Called by the frame loop at the end of a frame.
    void endOfFrame();
    void destroyAll();

private:
    void activate(const std::string& name);
    // Destroys every object of the scene, including ones made while it closes.
    void clear(Scene& scene);
    Engine& engine_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<SceneLoadOperation>> pendingAsync_;
};

}  // namespace engine
