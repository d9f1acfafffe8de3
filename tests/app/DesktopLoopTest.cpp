/*
 * Checks how RunDesktopLoop drives a run: when it asks for frames, when it waits, what ends it and
 * how it is paced. A scripted run supplies the frame results and counts the calls, so each test
 * compares those counts with its script.
 */
#include "app/DesktopLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

using Quellora::app::FrameStatus;
using Quellora::app::Run;
using Quellora::app::RunDesktopLoop;

namespace {

// Answers its frames from a script, then is done.
struct ScriptedRun : Run {
    std::vector<FrameStatus> script;
    int fps = 0;
    volatile std::sig_atomic_t* stopAt3 = nullptr;  // set on the third frame
    int frames = 0, waits = 0, finished = 0;
    bool SetUp() override { return true; }
    FrameStatus Frame() override {
        ++frames;
        if (stopAt3 && frames == 3) *stopAt3 = 1;
        // frames is already counted up, so frame 1 reads entry 0. Past the end the answer is Done,
        // which ends the loop for scripts without one.
        return static_cast<size_t>(frames) <= script.size() ? script[static_cast<size_t>(frames) - 1]
                                                            : FrameStatus::Done;
    }
    int FramesPerSecond() const override { return fps; }
    void WaitWhilePaused(int) override { ++waits; }
    int Finish() override {
        ++finished;
        return 7;
    }
};

}  // namespace

TEST(DesktopLoop, WaitsWhilePausedAndEndsWithTheRunsFinish) {
    using S = FrameStatus;
    volatile std::sig_atomic_t stop = 0;
    ScriptedRun run;
    run.script = {S::Ran, S::Paused, S::Paused, S::Ran, S::Done, S::Ran};
    EXPECT_EQ(RunDesktopLoop(run, stop), 7);
    EXPECT_EQ(run.frames, 5) << "nothing is asked after done";
    EXPECT_EQ(run.waits, 2);
    EXPECT_EQ(run.finished, 1);

    ScriptedRun stopped;
    stopped.script.assign(100, S::Ran);
    stopped.stopAt3 = &stop;
    // The flag is raised inside frame 3, which still returns Ran, so only the flag can end this
    // loop before its 100 scripted frames.
    EXPECT_EQ(RunDesktopLoop(stopped, stop), 7);
    EXPECT_EQ(stopped.frames, 3) << "a signal ends the loop after the frame it came in";
    EXPECT_EQ(stopped.finished, 1);
}

// Frames come no faster than the run's rate (never slower is the machine's business).
TEST(DesktopLoop, PacesFramesToTheRunsRate) {
    volatile std::sig_atomic_t stop = 0;
    ScriptedRun run;
    run.script.assign(4, FrameStatus::Ran);
    run.fps = 50;
    const auto start = std::chrono::steady_clock::now();
    RunDesktopLoop(run, stop);
    const auto took = std::chrono::steady_clock::now() - start;
    // Each frame is due 20 ms, so four take 80 ms; the bound leaves 1 ms for rounding.
    EXPECT_GE(took, std::chrono::milliseconds(79)) << "four frames at 50 a second";
}
