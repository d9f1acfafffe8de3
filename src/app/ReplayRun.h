#pragma once
// A recorded run played again: set up as the recording run was (the window's
// scenes, the headless demo, or one stage), each frame's recorded input handed
// in and stepped with its recorded time step, then the results it comes to set
// against the recorded ones. In a window when one opens, else headless.
#include <chrono>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "content/Replay.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
namespace desktop {
class Window;
}
}  // namespace engine

namespace Quellora::content {
class ReplayPlayback;
class ReplayRecorder;
}  // namespace Quellora::content

namespace Quellora::app {

class WindowFlow;

class ReplayRun : public Run {
public:
    explicit ReplayRun(CommandLine options);
    ~ReplayRun() override;

    // False (with the reason on stderr) for a file that is no replay, or one that
    // another build or other tables made.
    bool SetUp() override;
    FrameStatus Frame() override;
    int FramesPerSecond() const override { return window_ && !options_.fast ? 60 : 0; }
    void WaitWhilePaused(int ms) override;
    // 0 when the replay came to the recorded results, 3 when it did not.
    int Finish() override;

    engine::Engine* engine() { return engine_.get(); }

private:
    bool read();
    void fillDataFolder();
    bool openWindow();
    void setUpWindowScenes();
    void deliver(const content::ReplayEvent& e);
    void startPilotOnceLoaded();

    CommandLine options_;
    content::Replay replay_;
    std::string dataFolder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::desktop::Window> window_;
    std::unique_ptr<content::ReplayPlayback> playback_;
    content::ReplayRecorder* recorder_ = nullptr;
    engine::Ref<WindowFlow> flow_;
    bool pilotStarted_ = false;
    int screenWidth_ = 540, screenHeight_ = 960;
};

}  // namespace Quellora::app
