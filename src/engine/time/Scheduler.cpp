/*
 * Resumes a routine to its next suspension and books the wait left in its promise as a frame and
 * time, which due() checks on later passes.
 */
#include "engine/time/Scheduler.h"

namespace engine::detail {

void SchedulerClock::stopRoutine(const RoutineHandle& h) {
    // Only marked, since a routine may stop itself and its frame can't be destroyed while
    // executing.
    if (auto e = h.entry_.lock()) e->stopped = true;
}

void SchedulerClock::resume(const std::shared_ptr<RoutineEntry>& e) {
    e->running = true;
    // Cleared so that a suspension setting no wait becomes a next-frame wait below.
    e->handle.promise().wait = WaitKind::None;
    e->handle.resume();
    e->running = false;
    if (e->stopped || e->handle.done()) {
        e->stopped = true;
        release(*e);
        return;
    }
    auto& p = e->handle.promise();
    e->wait = p.wait;
    switch (p.wait) {
        case WaitKind::Seconds:
            e->resumeAt = time_.time + p.seconds;
            e->resumeFrame = time_.frameCount + 1;
            break;
        case WaitKind::EndOfFrame:
            // Begun in frame 7 before the end-of-frame mark, it ends in 7; after it or between
            // frames, in 8.
            e->resumeFrame = endOfFramePassed_ || !inFrame_ ? time_.frameCount + 1 : time_.frameCount;
            break;
        default:
            e->wait = WaitKind::NextFrame;
            e->resumeFrame = time_.frameCount + 1;
            break;
    }
}

bool SchedulerClock::due(const RoutineEntry& e, bool endOfFrame) const {
    if (time_.frameCount < e.resumeFrame) return false;
    if (endOfFrame) return e.wait == WaitKind::EndOfFrame;
    if (e.wait == WaitKind::NextFrame) return true;
    if (e.wait == WaitKind::Seconds) return time_.time + kTimeTolerance >= e.resumeAt;
    return false;
}

}  // namespace engine::detail
