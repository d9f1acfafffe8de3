#pragma once
// The loader that swaps named scenes, built by registered builder functions.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneLoadOperation.h"

namespace engine {

class Engine;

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
