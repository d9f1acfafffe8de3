#pragma once
#include <memory>

namespace engine {

namespace detail {
struct RoutineEntry;
class SchedulerClock;
}  // namespace detail

// Weak handle to a running routine; empty once it finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    bool running() const;
    explicit operator bool() const { return running(); }

private:
    friend class detail::SchedulerClock;
    std::weak_ptr<detail::RoutineEntry> entry_;
};

}  // namespace engine
