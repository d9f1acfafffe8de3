#pragma once
// Where the runs keep their replays.
#include <string>

namespace engine {
class Engine;
}

namespace Quellora::app {

// The replays of the last plays in the window, in the data folder.
constexpr const char* kReplayFolder = "replays";
constexpr int kReplaysKept = 5;

// Writes what the engine's recorder holds to `path`; false (and a log line) when it cannot.
bool WriteReplay(engine::Engine& engine, const std::string& path);

// After a play in the window: its replay in the data folder's replays/, the oldest
// beyond the last few removed.
void KeepPlayReplay(engine::Engine& engine, int stage, bool won);

}  // namespace Quellora::app
