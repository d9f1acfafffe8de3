#pragma once
// An event a kit raises, possibly from its own thread: handlers may be added and
// removed from any thread while it is raised. Handlers run on the raising
// thread; a game-side handler posts to the main thread itself.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Unsubscribe.
    int Subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void Unsubscribe(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    // Calls the handlers subscribed now, outside the lock (a handler may unsubscribe).
    void Raise(Args... args) const {
        std::vector<std::pair<int, Handler>> now;
        {
            std::lock_guard lock(mutex_);
            now = handlers_;
        }
        for (auto& h : now) h.second(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

}  // namespace platform
