// A headless run recorded with --record, then played again from its file.
#include "app/ReplayRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/HeadlessRun.h"
#include "common/TempFolder.h"
#include "content/Replay.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/LogCapture.h"

using Quellora::app::CommandLine;
using Quellora::app::FrameStatus;
using Quellora::app::HeadlessRun;
using Quellora::app::ReplayRun;
using testing_support::TempFolder;

namespace {
// The lines of the director: what each stage came to.
std::vector<std::string> DemoLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& e : log.entries())
        if (e.message.rfind("Demo: ", 0) == 0) out.push_back(e.message);
    return out;
}

int Replay(const std::string& file, std::vector<std::string>* lines = nullptr) {
    engine::LogCapture log;
    CommandLine options;
    options.replayFile = file;
    options.headless = true;
    ReplayRun run(options);
    if (!run.SetUp()) return -1;
    while (run.Frame() == FrameStatus::Ran) {
    }
    const int status = run.Finish();
    if (lines) *lines = DemoLines(log);
    return status;
}
}  // namespace

TEST(ReplayRun, AHeadlessRunPlaysBackToItsResults) {
    engine::Log::SetEchoToStderr(false);
    TempFolder dir;
    engine::LogCapture log;
    CommandLine options;
    options.stages = 2;
    options.seed = 99;
    options.fast = true;
    options.recordFile = dir.file("run.qreplay");
    HeadlessRun run(options);
    ASSERT_TRUE(run.SetUp());
    while (run.Frame() == FrameStatus::Ran) {
    }
    // Its save and preferences stayed in memory: nothing of the play is on the disk.
    for (const auto& e : std::filesystem::recursive_directory_iterator(run.dataFolder()))
        EXPECT_TRUE(e.is_directory()) << e.path();
    ASSERT_EQ(run.Finish(), 0);
    const std::vector<std::string> played = DemoLines(log);
    ASSERT_EQ(played.size(), 4u);  // two starts, two results

    std::vector<std::string> replayed;
    EXPECT_EQ(Replay(options.recordFile, &replayed), 0);
    EXPECT_EQ(replayed, played);

    // A replay whose input was tampered with comes to other results, and says so.
    std::string text = TempFolder::read(options.recordFile);
    const size_t stroke = text.find("\nt b ");
    ASSERT_NE(stroke, std::string::npos);
    text.erase(stroke, text.find('\n', stroke + 1) - stroke);
    const std::string tampered = dir.write("tampered.qreplay", text);
    engine::LogCapture verdict;
    EXPECT_EQ(Replay(tampered), 3);
    EXPECT_TRUE(verdict.contains("Replay: not as recorded: play "));
    // A file that is not a replay does not start.
    EXPECT_EQ(Replay(dir.write("junk.qreplay", "not a replay\n")), -1);
}
