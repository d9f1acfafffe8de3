// Quellora: parses the command line, picks the run (the game window, or with
// --headless the scripted player without one) and runs it until it quits.
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/DesktopLoop.h"
#include "app/HeadlessRun.h"
#include "app/ReplayRun.h"
#include "app/WindowRun.h"
#include "data/Settings.h"
#include "engine/core/LibcCompat.h"
#include "engine/core/QuitSignals.h"
#include "engine/desktop/Desktop.h"
#ifdef __EMSCRIPTEN__
#include "app/browser/PageLoop.h"
#endif

namespace {

// The built-in settings, with what the run changes in them, then the operator's file over them.
bool installSettings(const Quellora::app::CommandLine& options) {
    if (!options.headless) {
        // A player in the window can rent skins through the local house ads unless the
        // operator's file says otherwise. The seeded headless play keeps the built-in settings.
        Quellora::Settings::SetCurrent(
            Quellora::Settings::Current().WithOverrides(Quellora::Settings::Parse(R"({"house_ads_enabled": true})")));
    }
    return options.settingsFile.empty() || Quellora::Settings::InstallFile(options.settingsFile);
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    // Pictures are drawn into large passing buffers: give those back at once rather than
    // letting the heap keep them (a fixed threshold, not glibc's one that rises after each).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    const auto parsed = Quellora::app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const Quellora::app::CommandLine& options = *parsed.options;
    if (!installSettings(options)) return 2;
    // Before any engine starts: its modules open these backends only when first used.
    engine::desktop::RegisterBackends();

#ifdef __EMSCRIPTEN__
    // A page hands its frames to the browser; under node the headless run loops as here.
    if (!options.headless)
        return Quellora::app::RunPageLoop(std::make_unique<Quellora::app::WindowRun>(options, started));
#endif
    std::unique_ptr<Quellora::app::Run> run;
    if (!options.replayFile.empty())
        run = std::make_unique<Quellora::app::ReplayRun>(options);
    else if (options.headless)
        run = std::make_unique<Quellora::app::HeadlessRun>(options);
    else
        run = std::make_unique<Quellora::app::WindowRun>(options, started);
    // An interrupt or SIGTERM during the set-up still ends the run through its Finish(), as
    // closing the window does; a second one ends a run that is stuck.
    engine::QuitSignals::Install();
    if (!run->SetUp()) return 1;
    return Quellora::app::RunDesktopLoop(*run, engine::QuitSignals::Flag());
}
