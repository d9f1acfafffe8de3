#pragma once
// One way of running the game (headless, in a window): set up once, then one
// frame per call of Frame() until it is done. Frame() never waits: whoever
// calls it paces the frames (the desktop loop sleeps to the frame rate; a
// browser page calls it once per animation frame).
namespace Quellora::app {

// How long a run that ends waits for its last events to reach the game's service (when one is set).
inline constexpr double kQuitFlushSeconds = 1.5;

enum class FrameStatus {
    Ran,     // a frame was played
    Paused,  // nothing to play now (the window is hidden); call again later
    Done,    // the game quit or ran its frames: call Finish()
};

class Run {
public:
    virtual ~Run() = default;
    // False when the run cannot start; the reason has been told on stderr or in the log.
    virtual bool SetUp() = 0;
    virtual FrameStatus Frame() = 0;
    // The frames a second the run is played at; 0: as fast as it goes.
    virtual int FramesPerSecond() const = 0;
    // While paused, waits at most `ms` for something to happen; for loops that may block.
    virtual void WaitWhilePaused(int ms) { (void)ms; }
    // Tells the game it quits (unless it already did) and tidies up; the exit status.
    virtual int Finish() = 0;
};

}  // namespace Quellora::app
