// The headless run driven frame by frame, as the desktop loop or a page would.
#include "app/HeadlessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/LogCapture.h"

using Quellora::app::CommandLine;
using Quellora::app::FrameStatus;
using Quellora::app::HeadlessRun;

// A frame limit ends the run after exactly that many frames; its data folder lives
// only while it runs.
TEST(HeadlessRun, RunsItsFramesThenTidiesUp) {
    engine::Log::SetEchoToStderr(false);
    CommandLine options;
    options.frames = 30;
    options.seed = 7;
    options.fast = true;
    HeadlessRun run(options);
    EXPECT_EQ(run.FramesPerSecond(), 0) << "--fast is not paced";
    ASSERT_TRUE(run.SetUp());
    const std::string folder = run.dataFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int ran = 0;
    while (run.Frame() == FrameStatus::Ran) ++ran;
    EXPECT_EQ(ran, 30);
    EXPECT_EQ(run.engine()->time().frameCount, 30);
    EXPECT_EQ(run.Frame(), FrameStatus::Done) << "stays done";
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(run.engine(), nullptr);

    options.fast = false;
    EXPECT_EQ(HeadlessRun(options).FramesPerSecond(), 60) << "real time otherwise";
}

// The scripted player plays the stages asked for and the run ends by itself.
TEST(HeadlessRun, PlaysTheStagesAskedForAndQuits) {
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    CommandLine options;
    options.stages = 2;
    options.seed = 12345;
    options.fast = true;
    HeadlessRun run(options);
    ASSERT_TRUE(run.SetUp());
    long frames = 0;
    while (run.Frame() == FrameStatus::Ran && frames < 60 * 600) ++frames;
    ASSERT_TRUE(run.engine()->quitRequested()) << "still playing after " << frames << " frames";
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_TRUE(log.contains("Demo: starting stage 1"));
    EXPECT_TRUE(log.contains("Demo: starting stage 2"));
    EXPECT_EQ(log.countContaining("Demo: stage "), 2) << "one result per stage";
    EXPECT_FALSE(log.contains("Demo: starting stage 3"));
    EXPECT_TRUE(log.contains("Quellora: stopped after"));
}
