/*
 * Checks how OffFrameJobs runs a job made of a step, repeated until it returns true, and a
 * completion called once the job is finished. By default the steps run on a worker thread; in
 * sliced mode they run on the main thread, a few per frame. Either way nothing happens inside Run
 * on the calling thread, and the completion needs a frame to be delivered.
 */
#include "engine/web/OffFrameJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/PumpUntil.h"
#include "engine/core/Engine.h"

using namespace engine;
using testing_support::PumpUntil;

TEST(OffFrameJobs, StepsRunOnAWorkerAndTheCompletionOnTheMainThread) {
    Engine eng;
    auto& jobs = eng.module<OffFrameJobs>();
    ASSERT_FALSE(jobs.sliced());
    const auto mainThread = std::this_thread::get_id();
    // Atomic because the worker writes them while the main thread is pumping; done needs no such
    // care, since only the main thread touches it.
    std::atomic<int> steps{0};
    std::atomic<bool> stepOnMain{false};
    bool done = false;
    std::thread::id doneOn;
    jobs.Run(
        [&] {
            if (std::this_thread::get_id() == mainThread) stepOnMain = true;
            // True on the fifth call, which ends the job. The count checked later must still be 5,
            // so a step called once more after finishing would be noticed.
            return ++steps == 5;
        },
        [&] {
            done = true;
            doneOn = std::this_thread::get_id();
        });
    EXPECT_FALSE(done) << "never inside the call";
    ASSERT_TRUE(PumpUntil(eng, [&] { return done; }));
    EXPECT_EQ(steps, 5);
    EXPECT_FALSE(stepOnMain);
    EXPECT_EQ(doneOn, mainThread);
    EXPECT_EQ(jobs.pending(), 0u);
}

TEST(OffFrameJobs, SlicedStepsStayWithinTheFramesBudget) {
    Engine eng;
    auto& jobs = eng.module<OffFrameJobs>();
    jobs.SetSliced(true);
    const auto mainThread = std::this_thread::get_id();
    // Two jobs of twenty 1 ms steps: 40 ms of work the frames take in slices of 2 ms.
    std::vector<int> stepsPerFrame;
    int stepsThisFrame = 0, doneCount = 0;
    bool offMain = false;
    for (int j = 0; j < 2; ++j) {
        // Shared, so that every copy of the step made while it is stored counts down the same 20,
        // and so that the counter outlives this loop iteration.
        auto left = std::make_shared<int>(20);
        jobs.Run(
            [&, left] {
                offMain |= std::this_thread::get_id() != mainThread;
                ++stepsThisFrame;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return --*left == 0;
            },
            [&] { ++doneCount; });
    }
    EXPECT_EQ(stepsThisFrame, 0) << "nothing runs before a frame";
    // Stops after 200 frames so that a job which never finishes fails the test instead of hanging
    // it.
    for (int frame = 0; frame < 200 && doneCount < 2; ++frame) {
        stepsThisFrame = 0;
        eng.Step(testing_support::kFrame);
        stepsPerFrame.push_back(stepsThisFrame);
    }
    EXPECT_EQ(doneCount, 2);
    EXPECT_FALSE(offMain);
    // A step of at least 1 ms each: a frame that ran three has used up its 2 ms.
    for (int n : stepsPerFrame) EXPECT_LE(n, 3);
}

TEST(OffFrameJobs, AJobStillRunningWhenTheEngineGoesIsDroppedWithItsCompletion) {
    // Declared outside the engine's scope because the worker may write to it until the engine's
    // destructor has ended the job.
    std::atomic<bool> stepping{false};
    bool done = false;
    {
        Engine eng;
        eng.module<OffFrameJobs>().Run(
            [&] {
                stepping = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return false;  // never finishes by itself
            },
            [&] { done = true; });
        while (!stepping) std::this_thread::yield();
    }
    EXPECT_FALSE(done);
}
