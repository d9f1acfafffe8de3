#pragma once
// SIGTERM and SIGINT end the game as closing its window does: the loop sees the
// request at its next frame and quits in order, telling every component. A second
// one before the game has ended ends it at once, so a game stuck in a call that
// never returns can still be stopped.
namespace engine::QuitSignals {

// Replaces the handlers of both signals (process-wide).
void Install();
// Whether one of them came.
bool Requested();

}  // namespace engine::QuitSignals
