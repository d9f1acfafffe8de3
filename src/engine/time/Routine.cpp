/*
 * Logs an exception that escapes a routine instead of passing it on, and tells through a handle
 * whether a routine still runs.
 */
#include "engine/time/Routine.h"

#include <exception>

#include "engine/io/Log.h"
#include "engine/time/Scheduler.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    try {
        // Rethrown to reach the message through a typed catch.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown error");
    }
}

// False once the entry is stopped or gone; the handle doesn't keep it alive.
bool RoutineHandle::running() const {
    auto e = entry_.lock();
    return e && !e->stopped;
}

}  // namespace engine
