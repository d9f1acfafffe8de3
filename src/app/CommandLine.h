#pragma once
// The game's command line: what to run and how, or why it cannot be run.
#include <cstdint>
#include <optional>
#include <string>

namespace Quellora::app {

struct CommandLine {
    int stages = -1;               // stages to play before quitting; < 0: no end
    long frames = -1;              // frames to run; < 0: until quit
    std::optional<uint32_t> seed;  // none: a fresh one each run
    bool fast = false;             // no waiting for the frame time
    bool headless = false;         // no window
    bool autoplay = false;         // the scripted player plays in the window
    bool software = false;         // draw with SDL's software renderer
    std::string artDir;            // empty: the built-in default
    std::string settingsFile;      // an operator's settings laid over the built-in ones; empty: none
    std::string recordFile;        // the run's replay is written here when it ends; empty: none
    std::string replayFile;        // a replay to play instead of a new run; empty: none
    bool saving = true;            // false: a headless run saves nothing at all (to measure what saving costs)
    std::string dataDir;           // headless: keep the run's data here; empty: a throw-away folder
};

struct ParsedCommandLine {
    std::optional<CommandLine> options;  // none: do not start; print `text` and exit with `exitCode`
    int exitCode = 0;                    // 0 after --help, 2 for a bad command line
    std::string text;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
// The seed asked for, else a fresh one from the clock.
uint32_t RunSeed(const CommandLine& options);

}  // namespace Quellora::app
