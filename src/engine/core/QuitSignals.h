#pragma once
// SIGTERM and SIGINT end the game as closing its window does: the loop sees the
// request at its next frame and quits in order, telling every component. A second
// one before the game has ended ends it at once, so a game stuck in a call that
// never returns can still be stopped.
#include <csignal>

namespace engine::QuitSignals {

// Replaces the handlers of both signals (process-wide).
void Install();
// Whether one of them came.
bool Requested();
// The flag itself, for a loop that watches a signal flag.
const volatile std::sig_atomic_t& Flag();

}  // namespace engine::QuitSignals
