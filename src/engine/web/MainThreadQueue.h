#pragma once
// A handle on an engine's main-thread queue that any thread may keep and use,
// even after the engine itself has gone: calls posted then are dropped.
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class Engine;

class MainThreadQueue {
public:
    // The queue of `engine` (main thread only; the handle is made once per engine).
    static std::shared_ptr<MainThreadQueue> Of(Engine& engine);

    // Thread-safe: runs `fn` on the main thread at the start of the next frame.
    // False, and `fn` dropped, once the engine is gone.
    bool Post(std::function<void()> fn);
    bool alive() const;

    // Plumbing for the engine module that owns the link.
    explicit MainThreadQueue(Engine* engine) : engine_(engine) {}
    void detach();

private:
    mutable std::mutex mutex_;
    Engine* engine_;
};

}  // namespace engine
