/*
 * Runs component coroutines and delayed calls against the shared game clock. A started routine
 * runs at once to its first wait; resume() then records when it is due, and later phases continue
 * it. Stopping and cancelling only set flags, and entries are erased in sweeps after a pass, so
 * either can be done from inside a routine or callback without shifting the list being walked. The
 * frame flags decide which frame an end-of-frame wait belongs to.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/io/Log.h"

namespace engine {

using detail::kTimeTolerance;
using detail::RoutineEntry;

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // Entries hold plain coroutine handles that free nothing themselves, so each frame is
    // destroyed before the list goes.
    for (auto& e : routines_)
        if (e->handle) e->handle.destroy();
    routines_.clear();
    invokes_.clear();
}

// ---- routines ------------------------------------------------------------

RoutineHandle Scheduler::startRoutine(Component& host, Routine routine) {
    // Ownership leaves the Routine here, so each later path must destroy the frame or hand it to
    // an entry.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!host.gameObject().activeInHierarchy() || host.isMarkedForDestroy()) {
        Log::Error("Routine couldn't be started because the game object '" + host.name() + "' is inactive!");
        h.destroy();
        return {};
    }
    host.scheduled_ = true;
    auto e = std::make_shared<RoutineEntry>();
    e->host = host.lifeToken();
    e->handle = h;
    // Listed before its first run, so stopRoutinesOf called from the routine's own body finds it.
    routines_.push_back(e);
    resume(e);
    // The body already finished or was stopped during that first run; the sweep removes the entry.
    if (e->stopped) return {};
    return RoutineHandle(e);
}

void Scheduler::resume(const std::shared_ptr<RoutineEntry>& e) {
    // Keeps a nested sweep from destroying a frame that is still executing.
    e->running = true;
    // Cleared so that a suspension which sets no wait kind falls to the default case and counts as
    // a next-frame wait.
    e->handle.promise().wait = WaitKind::None;
    e->handle.resume();
    e->running = false;
    // Control is back, so the frame is suspended and can be destroyed, even if the routine stopped
    // itself.
    if (e->stopped || e->handle.done()) {
        e->stopped = true;
        e->handle.destroy();
        e->handle = {};
        return;
    }
    auto& p = e->handle.promise();
    e->wait = p.wait;
    switch (p.wait) {
        case WaitKind::Seconds:
            // At time 2.0 a wait of 0.5 is due at 2.5. The frame bound makes even a zero wait skip
            // to the next frame.
            e->resumeAt = time_.time + p.seconds;
            e->resumeFrame = time_.frameCount + 1;
            break;
        case WaitKind::EndOfFrame:
            // Asked for in frame 7 before the end-of-frame mark, it resumes in 7; after the mark
            // or between frames, in 8. A loop of such waits thus runs once per frame.
            e->resumeFrame = endOfFramePassed_ || !inFrame_ ? time_.frameCount + 1 : time_.frameCount;
            break;
        default:
            e->wait = WaitKind::NextFrame;
            e->resumeFrame = time_.frameCount + 1;
            break;
    }
}

void Scheduler::runRoutines(bool endOfFrame) {
    // The count is taken up front, so routines started during the pass wait for a later one.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        // The copied pointer keeps the entry alive if a resumed routine makes the vector grow.
        auto e = routines_[i];
        if (e->stopped || !e->handle) continue;
        Component* host = static_cast<Component*>(e->host->target);
        // Destroy() stops them at once, though the object works on to the end of the frame.
        if (!host || host->isMarkedForDestroy() || host->gameObject().isMarkedForDestroy() ||
            !host->gameObject().activeInHierarchy()) {
            e->stopped = true;
            continue;
        }
        if (time_.frameCount < e->resumeFrame) continue;
        bool due = false;
        if (endOfFrame)
            due = e->wait == WaitKind::EndOfFrame;
        else if (e->wait == WaitKind::NextFrame)
            due = true;
        else if (e->wait == WaitKind::Seconds)
            due = time_.time + kTimeTolerance >= e->resumeAt;
        if (due) resume(e);
    }
    std::erase_if(routines_, [](auto& e) {
        if (e->running || !e->stopped) return false;
        if (e->handle) e->handle.destroy();
        e->handle = {};
        return true;
    });
}

void Scheduler::stopRoutine(const RoutineHandle& h) {
    // A handle whose entry is gone locks to null and does nothing.
    if (auto e = h.entry_.lock()) e->stopped = true;
}

void Scheduler::stopRoutinesOf(const Component& host) {
    for (auto& e : routines_)
        if (e->host->target == &host) e->stopped = true;
}

// ---- delayed calls ---------------------------------------------------------

void Scheduler::invoke(Component& host, const std::string& name, float delay, float rate, std::function<void()> fn) {
    if (!fn) return;
    host.scheduled_ = true;
    invokes_.push_back({host.lifeToken(), name, time_.time + std::max(delay, 0.0f), rate, std::move(fn)});
}

void Scheduler::runInvokes() {
    // Calls added by a callback lie beyond this count and are left for the next pass.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || !invokes_[i].host->target) continue;
        if (auto* host = static_cast<Component*>(invokes_[i].host->target);
            host->isMarkedForDestroy() || host->gameObject().isMarkedForDestroy()) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time + kTimeTolerance < invokes_[i].due) continue;
        auto fn = invokes_[i].fn;  // the call may add invokes and move the vector
        const std::string name = invokes_[i].name;
        // Settled before the call, so the callback can still cancel its own repeat. The next time
        // counts from the due time, not from now: due 1.0 at rate 0.5 gives 1.5 even if it ran at
        // 1.02. A rate of zero or less runs once.
        if (invokes_[i].rate > 0)
            invokes_[i].due += invokes_[i].rate;
        else
            invokes_[i].cancelled = true;
        detail::guarded("Invoke", name, fn);
    }
    std::erase_if(invokes_, [](auto& i) { return i.cancelled || !i.host->target; });
}

void Scheduler::cancelInvoke(const Component& host, const std::string* name) {
    for (auto& i : invokes_)
        if (i.host->target == &host && (!name || i.name == *name)) i.cancelled = true;
}

bool Scheduler::isInvoking(const Component& host, const std::string& name) const {
    // A one-shot call is marked cancelled before it runs, so it no longer counts inside its own
    // callback.
    for (auto& i : invokes_)
        if (!i.cancelled && i.host->target == &host && i.name == name) return true;
    return false;
}

void Scheduler::dropFinished() {
    // Unlike the sweep in runRoutines, this one also takes routines whose host is gone but which
    // were not yet marked stopped.
    std::erase_if(routines_, [](auto& e) {
        if (e->running) return false;
        if (e->stopped || !e->host->target) {
            if (e->handle) e->handle.destroy();
            e->handle = {};
            e->stopped = true;
            return true;
        }
        return false;
    });
    std::erase_if(invokes_, [](auto& i) { return i.cancelled || !i.host->target; });
}

}  // namespace engine
