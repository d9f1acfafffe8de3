/*
 * Turns the arguments into a CommandLine, or into a text and an exit code when the game should not
 * start. Nothing is printed and the process is not ended here: the caller looks at `options` and
 * does either. The seed is left open when none was asked for, and RunSeed() picks one later.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <sstream>

#include "QuelloraVersion.h"

namespace Quellora::app {

namespace {
// CLI11 hands an option its value even when that is the next option; say so
// instead of reading "--fast" as a number.
const CLI::Validator kNotAnOption(
    [](std::string& value) { return value.starts_with("--") ? "a value is missing before " + value : std::string(); },
    "");
}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Quellora: opens the game window; --headless lets the scripted player play the stages without one."};
    app.name("quellora");
    app.set_version_flag("--version", std::string("quellora ") + kVersion, "print the version and exit");
    // Its defaults stand for options not given. No option sets `saving`, so a parsed command line
    // has it true.
    CommandLine cl;
    // Parsed into a plain number and copied over only if the option was given, so that "--seed 0"
    // asks for seed 0 and is not taken for no seed.
    uint32_t seed = 0;
    app.add_option("--stages", cl.stages, "stages to play, then quit (default: no end)")
        ->type_name("N")
        ->check(kNotAnOption);
    app.add_option("--frames", cl.frames, "frames to run, then quit (default: until quit)")
        ->type_name("N")
        ->check(kNotAnOption);
    CLI::Option* seedOption = app.add_option("--seed", seed, "random seed, 0 to 4294967295 (default: a fresh one)")
                                  ->type_name("N")
                                  ->check(kNotAnOption);
    app.add_flag("--fast", cl.fast, "run as fast as possible instead of at 60 frames a second");
    app.add_flag("--headless", cl.headless, "run without a window; the scripted player plays");
    app.add_flag("--autoplay", cl.autoplay, "the scripted player plays in the window");
    app.add_flag("--software", cl.software, "draw with the software renderer");
    app.add_option("--art", cl.artDir, "folder of the SVG drawings (default: the game's own)")
        ->type_name("DIR")
        ->check(kNotAnOption);
    app.add_option("--data-dir", cl.dataDir,
                   "headless: keep the run's data (downloaded tables, unsent events) in DIR, not a throw-away folder")
        ->type_name("DIR");
    app.add_option("--settings", cl.settingsFile,
                   "a JSON file of settings laid over the built-in ones (service addresses, switches)")
        ->type_name("FILE")
        ->check(kNotAnOption);

    app.add_option("--record", cl.recordFile, "write a replay of the whole run to FILE when it ends")
        ->type_name("FILE")
        ->check(kNotAnOption);
    app.add_option("--replay", cl.replayFile,
                   "play a replay again, in the window (or with --headless without one), and say whether it came "
                   "to the same results")
        ->type_name("FILE")
        ->check(kNotAnOption);

    ParsedCommandLine result;
    std::ostringstream out, err;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version, with code 0. exit() writes to the two
        // streams and returns the code; the other codes are all turned into 2.
        result.exitCode = app.exit(e, out, err);
        // A help or version request is no error, but it starts nothing either.
        if (result.exitCode != 0) result.exitCode = 2;
        result.text = out.str() + err.str();
        return result;
    }
    if (seedOption->count()) cl.seed = seed;
    result.options = cl;
    return result;
}

// Without a given seed each call reads the clock again, so a run must call this once and keep the
// number. The cast keeps the low 32 bits: a count of 4294967301 gives 5.
uint32_t RunSeed(const CommandLine& options) {
    if (options.seed) return *options.seed;
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace Quellora::app
