#pragma once
// The game in its window: the art drawn for the window's pixels, the loading
// scene first, the UI routed ahead of the blade, the house ads' canvas, the
// flow watch, and with --autoplay the scripted player once the play is up.
#include <chrono>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "engine/core/Object.h"

namespace engine {
class DataFolderLock;
class Engine;
namespace desktop {
class Window;
}
}  // namespace engine

namespace Quellora::content {
class HouseAdsView;
class ReplayRecorder;
}  // namespace Quellora::content

namespace Quellora::app {

class WindowFlow;

// --art, else $QUELLORA_ART_DIR, else the game's own, found from its binary; empty when none is.
std::string ArtFolder(const CommandLine& options);

class WindowRun : public Run {
public:
    using Clock = std::chrono::steady_clock;
    // `started`: when the program started, for the first frame's log line.
    WindowRun(CommandLine options, Clock::time_point started);
    ~WindowRun() override;

    // Opens the log file, then the window (false, with the reason on stderr and in the log,
    // when there is no display or no art).
    bool SetUp() override;
    // The window's events, then one frame of the real time since the last one.
    FrameStatus Frame() override;
    int FramesPerSecond() const override;
    void WaitWhilePaused(int ms) override;
    int Finish() override;

    // None before SetUp() and after Finish().
    engine::Engine* engine() { return engine_.get(); }
    engine::desktop::Window* window() { return window_.get(); }

private:
    // False, with the reason told, when the folder gives no drawing at all.
    bool loadArt();
    void wireScreens();
    void startBotOnceLoaded();
    void startRecording();
    // What the recorder must know that the input module does not see: size and focus.
    void noteWindowChanges();

    CommandLine options_;
    std::string artFolder_;
    Clock::time_point started_, last_;
    // Held for the whole run, let go last.
    std::unique_ptr<engine::DataFolderLock> dataLock_;
    // Declared before the window, so the window goes first.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::desktop::Window> window_;
    engine::Ref<WindowFlow> flow_;
    engine::Ref<content::HouseAdsView> adsView_;
    long frames_ = 0;
    bool playStarted_ = false;
    content::ReplayRecorder* recorder_ = nullptr;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool paused_ = false;
};

}  // namespace Quellora::app
