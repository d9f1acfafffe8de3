#pragma once
// A named set of objects; SceneManager builds and swaps them.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Engine;

class Scene {
public:
    explicit Scene(std::string name);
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

}  // namespace engine
