#pragma once
// Routines and delayed calls of components, driven by the frame loop: routines
// after Update (and once more after rendering for end-of-frame waits), delayed
// calls right after the routines.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

class Component;

namespace detail {

struct LifeToken;

// Game time is a sum of float frame lengths and waits are float seconds, both a few
// ulps off: a wait counts as reached within a microsecond, far below any frame.
constexpr double kTimeTolerance = 1e-6;

struct RoutineEntry {
    std::shared_ptr<LifeToken> host;  // the component
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int resumeFrame = 0;
    bool running = false;
    bool stopped = false;
};

}  // namespace detail

class Scheduler {
public:
    explicit Scheduler(const detail::TimeState& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;  // owns coroutine frames
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle startRoutine(Component& host, Routine routine);
    void stopRoutine(const RoutineHandle& h);
    void stopRoutinesOf(const Component& host);
    void invoke(Component& host, const std::string& name, float delay, float rate, std::function<void()> fn);
    // `name` null: every delayed call of the host.
    void cancelInvoke(const Component& host, const std::string* name);
    bool isInvoking(const Component& host, const std::string& name) const;

    // Frame phases, called by the engine in its frame order.
    void beginFrame() {
        inFrame_ = true;
        endOfFramePassed_ = false;
    }
    void endOfFrameReached() { endOfFramePassed_ = true; }
    void endFrame() { inFrame_ = false; }
    void runRoutines(bool endOfFrame);
    void runInvokes();
    // Frees what stopped, was cancelled or lost its host.
    void dropFinished();
    void clear();

private:
    void resume(const std::shared_ptr<detail::RoutineEntry>& e);

    struct InvokeEntry {
        std::shared_ptr<detail::LifeToken> host;
        std::string name;
        double due;
        float rate;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };

    const detail::TimeState& time_;
    std::vector<std::shared_ptr<detail::RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    bool inFrame_ = false;
    bool endOfFramePassed_ = false;
};

}  // namespace engine
