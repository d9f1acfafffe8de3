#pragma once
// Routines and delayed calls, driven by the frame loop: routines after Update
// (and once more after rendering for end-of-frame waits), delayed calls right
// after the routines.
//
// Each belongs to a host and ends with it. The scheduler knows a host (the
// engine's components) only by what it answers:
//   lifeToken()        shared with every handle to it; its `target` is cleared when the host goes
//   mayStartRoutine()  a routine may start on it now
//   keepsRoutines()    its routines go on
//   keepsInvokes()     its delayed calls go on
//   name()             for the log
//   noteScheduled()    it hosts something now, so its teardown must come here
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/io/Guarded.h"
#include "engine/io/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

namespace detail {

// Game time is a sum of float frame lengths and waits are float seconds, both a few
// ulps off: a wait counts as reached within a microsecond, far below any frame.
constexpr double kTimeTolerance = 1e-6;

struct RoutineEntry {
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int resumeFrame = 0;
    bool running = false;
    bool stopped = false;
};

// What does not depend on the kind of host.
class SchedulerClock {
public:
    explicit SchedulerClock(const TimeState& time) : time_(time) {}

    void stopRoutine(const RoutineHandle& h);
    // Frame phases, called by the engine in its frame order.
    void beginFrame() {
        inFrame_ = true;
        endOfFramePassed_ = false;
    }
    void endOfFrameReached() { endOfFramePassed_ = true; }
    void endFrame() { inFrame_ = false; }

protected:
    // Runs the routine to its next wait and books that wait.
    void resume(const std::shared_ptr<RoutineEntry>& e);
    // Whether its wait is over in this pass (`endOfFrame`: the one after rendering).
    bool due(const RoutineEntry& e, bool endOfFrame) const;
    static void release(RoutineEntry& e) {
        if (e.handle) e.handle.destroy();
        e.handle = {};
    }

    const TimeState& time_;

private:
    bool inFrame_ = false;
    bool endOfFramePassed_ = false;
};

}  // namespace detail

template <class Host>
class BasicScheduler : public detail::SchedulerClock {
public:
    explicit BasicScheduler(const detail::TimeState& time) : SchedulerClock(time) {}
    ~BasicScheduler() { clear(); }
    BasicScheduler(const BasicScheduler&) = delete;  // owns coroutine frames
    BasicScheduler& operator=(const BasicScheduler&) = delete;

    RoutineHandle startRoutine(Host& host, Routine routine);
    void stopRoutinesOf(const Host& host) {
        for (auto& r : routines_)
            if (r.host->target == &host) r.entry->stopped = true;
    }
    void invoke(Host& host, const std::string& name, float delay, float rate, std::function<void()> fn) {
        if (!fn) return;
        host.noteScheduled();
        invokes_.push_back({host.lifeToken(), name, time_.time + std::max(delay, 0.0f), rate, std::move(fn)});
    }
    // `name` null: every delayed call of the host.
    void cancelInvoke(const Host& host, const std::string* name) {
        for (auto& i : invokes_)
            if (i.host->target == &host && (!name || i.name == *name)) i.cancelled = true;
    }
    bool isInvoking(const Host& host, const std::string& name) const {
        return std::any_of(invokes_.begin(), invokes_.end(),
                           [&](const Invoke& i) { return !i.cancelled && i.host->target == &host && i.name == name; });
    }

    void runRoutines(bool endOfFrame);
    void runInvokes();
    // Frees what stopped, was cancelled or lost its host.
    void dropFinished();
    void clear() {
        for (auto& r : routines_) release(*r.entry);
        routines_.clear();
        invokes_.clear();
    }

private:
    using Token = std::remove_cvref_t<decltype(std::declval<const Host&>().lifeToken())>;
    static Host* hostOf(const Token& t) { return static_cast<Host*>(t->target); }

    struct Hosted {
        std::shared_ptr<detail::RoutineEntry> entry;
        Token host;
    };
    struct Invoke {
        Token host;
        std::string name;
        double due;
        float rate;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    static bool gone(const Invoke& i) { return i.cancelled || !i.host->target; }

    std::vector<Hosted> routines_;
    std::vector<Invoke> invokes_;
};

template <class Host>
RoutineHandle BasicScheduler<Host>::startRoutine(Host& host, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!host.mayStartRoutine()) {
        Log::Error("Routine couldn't be started because the game object '" + host.name() + "' is inactive!");
        h.destroy();
        return {};
    }
    host.noteScheduled();
    auto e = std::make_shared<detail::RoutineEntry>();
    e->handle = h;
    routines_.push_back({e, host.lifeToken()});
    resume(e);
    if (e->stopped) return {};
    return RoutineHandle(e);
}

template <class Host>
void BasicScheduler<Host>::runRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        // Copies: a resumed routine may start others and move the list.
        const std::shared_ptr<detail::RoutineEntry> e = routines_[i].entry;
        if (e->stopped || !e->handle) continue;
        const Host* host = hostOf(routines_[i].host);
        // Destroy() stops them at once, though the object works on to the end of the frame.
        if (!host || !host->keepsRoutines()) {
            e->stopped = true;
            continue;
        }
        if (due(*e, endOfFrame)) resume(e);
    }
    std::erase_if(routines_, [](Hosted& r) {
        if (r.entry->running || !r.entry->stopped) return false;
        release(*r.entry);
        return true;
    });
}

template <class Host>
void BasicScheduler<Host>::runInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (gone(invokes_[i])) continue;
        if (!hostOf(invokes_[i].host)->keepsInvokes()) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time + detail::kTimeTolerance < invokes_[i].due) continue;
        auto fn = invokes_[i].fn;  // the call may add invokes and move the vector
        const std::string name = invokes_[i].name;
        if (invokes_[i].rate > 0)
            invokes_[i].due += invokes_[i].rate;
        else
            invokes_[i].cancelled = true;
        detail::guarded("Invoke", name, fn);
    }
    std::erase_if(invokes_, gone);
}

template <class Host>
void BasicScheduler<Host>::dropFinished() {
    std::erase_if(routines_, [](Hosted& r) {
        if (r.entry->running) return false;
        if (r.entry->stopped || !r.host->target) {
            release(*r.entry);
            r.entry->stopped = true;
            return true;
        }
        return false;
    });
    std::erase_if(invokes_, gone);
}

}  // namespace engine
