#pragma once
#include <string>

namespace engine {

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

}  // namespace engine
