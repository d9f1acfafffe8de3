#pragma once
// Plays a Replay back: each frame's recorded events handed in, then the frame
// stepped with its recorded time step; and the set-ups a replay repeats.
#include <functional>
#include <string>
#include <vector>

#include "content/Replay.h"
#include "engine/core/Engine.h"

namespace Quellora::content {

class ReplayPlayback {
public:
    explicit ReplayPlayback(const Replay& replay) : replay_(replay) {}
    bool done() const { return next_ >= replay_.frames.size(); }
    size_t frame() const { return next_; }
    // Hands the next frame's input to the input module (the rest, pointer, key and
    // resize events, to `onEvent` first, in their order) and steps the engine.
    void StepFrame(engine::Engine& engine, const std::function<void(const ReplayEvent&)>& onEvent = {});

private:
    const Replay& replay_;
    size_t next_ = 0;
};

// How a replay went: refused, or played with the results it came to.
struct ReplayOutcome {
    std::string refused;  // why it did not play; empty when it did
    std::vector<ReplayResult> results;
    size_t frames = 0;
    // The first difference from the recording; empty when it came out the same.
    std::string difference;
    bool same() const { return refused.empty() && difference.empty(); }
};

// The recorded results against the replayed ones.
std::string CompareResults(const std::vector<ReplayResult>& recorded, const std::vector<ReplayResult>& replayed);

// One stage played straight from the gameplay scene (the balance tool's play).
// Before the first frame: the tables (empty: the built-in ones), the scene.
void PrepareStagePlay(const std::string& stagesFile, const std::string& virusesFile);
// After it: the stage started and the play on screen.
void StartStagePlay(int stage);

// Plays a "balance" replay headless on a fresh engine (data kept in memory).
ReplayOutcome PlayStageReplay(const Replay& replay);

}  // namespace Quellora::content
