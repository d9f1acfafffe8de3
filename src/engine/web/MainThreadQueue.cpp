#include "engine/web/MainThreadQueue.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Lives as long as the engine; detaching in its destructor closes the handle
// before the engine's own queue is freed.
class MainThreadLink : public EngineModule {
public:
    explicit MainThreadLink(Engine& engine) : queue(std::make_shared<MainThreadQueue>(&engine)) {}
    ~MainThreadLink() override { queue->detach(); }
    MainThreadLink(const MainThreadLink&) = delete;  // one link per engine
    MainThreadLink& operator=(const MainThreadLink&) = delete;
    std::shared_ptr<MainThreadQueue> queue;
};
}  // namespace

std::shared_ptr<MainThreadQueue> MainThreadQueue::Of(Engine& engine) { return engine.module<MainThreadLink>().queue; }

bool MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (!engine_) return false;
    engine_->Post(std::move(fn));
    return true;
}

bool MainThreadQueue::alive() const {
    std::lock_guard lock(mutex_);
    return engine_ != nullptr;
}

void MainThreadQueue::detach() {
    std::lock_guard lock(mutex_);
    engine_ = nullptr;
}

}  // namespace engine
