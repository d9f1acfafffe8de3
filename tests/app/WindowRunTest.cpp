// What the window run does before it plays: its log file, and its art checked.
#include "app/WindowRun.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/TempFolder.h"
#include "engine/io/Log.h"

using Quellora::app::CommandLine;
using Quellora::app::WindowRun;

namespace {
// The run's log file in a folder of the test's own, never the player's.
class WindowRunArt : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        ::setenv("QUELLORA_DATA_DIR", state.file("data").c_str(), 1);
        ::setenv("QUELLORA_CACHE_DIR", state.file("cache").c_str(), 1);
        // A folder that passes the first look opens a window, on SDL's display-less driver.
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override {
        engine::Log::CloseFile();
        for (const char* v : {"XDG_STATE_HOME", "QUELLORA_DATA_DIR", "QUELLORA_CACHE_DIR", "SDL_VIDEODRIVER"})
            ::unsetenv(v);
    }
    testing_support::TempFolder state, art;
};
}  // namespace

TEST_F(WindowRunArt, ArtThatCantBeUsedEndsTheRunInOneLine) {
    std::filesystem::create_directories(art.file("empty"));
    std::filesystem::create_directories(art.file("nothing-listed"));
    art.write("nothing-listed/manifest.json", R"({"drawings": {"ghost": {"file": "ghost.svg", "size": 1}}})");
    const std::string log = state.file("quellora/quellora.log");
    struct Case {
        std::string folder, says;
    };
    const Case cases[] = {
        {art.file("missing"), "the art folder " + art.file("missing") + " does not exist"},
        {art.file("empty"), "the art folder " + art.file("empty") + " has no manifest.json naming its drawings"},
        {art.file("nothing-listed"),
         "the art folder " + art.file("nothing-listed") + " has no drawing the game can use"},
    };
    for (const Case& c : cases) {
        CommandLine options;
        options.artDir = c.folder;
        WindowRun run(options, WindowRun::Clock::now());
        engine::Log::SetEchoToStderr(false);  // what the run logs on the way; its end is what counts
        testing::internal::CaptureStderr();
        EXPECT_FALSE(run.SetUp()) << c.folder;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "quellora: " + c.says + "\nquellora: the log is in " + log + "\n");
        engine::Log::SetEchoToStderr(true);
        EXPECT_EQ(run.window(), nullptr);
        EXPECT_EQ(run.engine(), nullptr);
        const std::string text = testing_support::TempFolder::read(log);
        EXPECT_NE(text.find(" quellora 0."), std::string::npos) << "the run's header: " << text;
        EXPECT_NE(text.find("[error] " + c.says + "\n"), std::string::npos) << text;
    }
}
