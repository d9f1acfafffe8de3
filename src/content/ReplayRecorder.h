#pragma once
// Records the running engine's play as a Replay: each frame's time step and the
// input handed in before it, and how each play ended.
#include <functional>
#include <string>

#include "content/Replay.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace Quellora {
class GameManager;
}

namespace Quellora::content {

class ReplayRecorder : public engine::EngineModule {
public:
    explicit ReplayRecorder(engine::Engine& engine);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;  // hooked into its engine's input
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    // Right after the input module has taken the frame's events.
    int order() const override { return -99; }

    // Starts recording from the next frame; `header` says how the run was made (the
    // build, the tables and the testing configuration are filled in by Snapshot).
    void Begin(ReplayHeader header);
    bool recording() const { return on_; }

    // What the window hands the game outside the input module, before a frame.
    void Pointer(engine::TouchPhase phase, engine::Vector2 canvas);
    void Key(const std::string& name);
    void Resize(int width, int height);

    void BeginFrame() override;
    void EndFrame() override;

    // The replay so far, ready to be written.
    Replay Snapshot() const;
    // Told after the frame in which a play ended.
    std::function<void(const ReplayResult&)> onResult;

    // The header of a run on this engine: its seed, screen and profile files now.
    static ReplayHeader HeaderNow(const std::string& mode);

private:
    void watchResults();

    engine::Engine& engine_;
    Replay replay_;
    std::vector<ReplayEvent> pending_, frame_;
    bool on_ = false;
    engine::Ref<GameManager> gm_;
    bool ended_ = false;
};

}  // namespace Quellora::content
