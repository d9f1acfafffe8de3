// Quellora: starts the engine and runs the game until it quits.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/Engine.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    long frames = -1;  // run until quit or interrupted
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    engine::Engine engine;
    engine::Log::Info("Quellora: no game window yet, running the headless engine (Ctrl-C stops it)");
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (long n = 0; !g_stop && !engine.quitRequested() && (frames < 0 || n < frames); ++n) {
        const auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.1f) dt = 0.1f;  // a stall must not become a burst of physics steps
        engine.Step(dt);
        const int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
        std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
    }
    engine::Log::Info("Quellora: stopped after " + std::to_string(engine.time().frameCount) + " frames");
    return 0;
}
