// The game window's costs, under a real display (run it with xvfb-run when there is none):
//   startup_ms      exec of the game to its first drawn frame (the loading scene's), the art rasterised
//                   (read back from the cache folder an earlier start filled; startup_cold_ms: with
//                   an empty one; loading_display_ms: the loading screen's shortest stay, as authored;
//                   loading_to_gameplay_ms: measured from that first frame to the play taking over)
//   drawn_frame_ms  one drawn Gameplay frame: 100 viruses, 10 trails, 2,000 effect sprites at 540 x 960
//                   (frame_cpu_ms: the processor time of all threads for it; batches: its draw calls)
//   peak_mb         the game's peak resident memory while the scripted player plays in the window
//   peak_mb_sound   the same with a sound device present (SDL's dummy driver mixes every voice and tune)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/GameplayScene.h"
#include "content/LoadingContent.h"
#include "content/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderers.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/window/SdlWindow.h"
#include "gameplay/GameManager.h"
#include "screens/UIManager.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
const std::string kGame = std::string(QUELLORA_BINARY_DIR) + "/quellora";

// The designer's art when it is there, else the test drawings.
std::string artDir() {
    const std::string real = std::string(QUELLORA_SOURCE_DIR) + "/resources/art";
    if (std::filesystem::exists(real + "/manifest.json")) return real;
    return std::string(QUELLORA_SOURCE_DIR) + "/tests/window/art";
}

bool haveDisplay(benchmark::State& state) {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return true;
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return false;
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // the game's log
};

Child spawnGame(const std::vector<std::string>& args, const std::string& dataDir, const std::string& cacheDir = "",
                const std::vector<std::string>& extraEnv = {}) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        if (var.rfind("QUELLORA_DATA_DIR=", 0) != 0 && var.rfind("QUELLORA_CACHE_DIR=", 0) != 0 &&
            var.rfind("XDG_STATE_HOME=", 0) != 0)
            env.push_back(*e);
    }
    env.push_back("QUELLORA_DATA_DIR=" + dataDir);
    // Its log file stays with its data, out of the player's own.
    env.push_back("XDG_STATE_HOME=" + dataDir + "/state");
    if (!cacheDir.empty()) env.push_back("QUELLORA_CACHE_DIR=" + cacheDir);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv{const_cast<char*>(kGame.c_str())}, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, kGame.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Reads the child's log until `needle` shows up (true) or it closes (false). `seen` keeps
// what was read, so a later needle already in it is found without reading on.
bool readUntil(int fd, const std::string& needle, std::string& seen) {
    if (seen.find(needle) != std::string::npos) return true;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        seen.append(buf, static_cast<size_t>(n));
        if (seen.find(needle) != std::string::npos) return true;
    }
    return false;
}

void drain(int fd) {
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
}

// One start: ms to the first drawn frame, which must be the loading scene's, and ms from
// there to the play taking over; negative when either never came.
struct Start {
    double firstFrameMs = -1, toGameplayMs = -1;
    const char* error = nullptr;
};

Start startOnce(const std::string& data, const std::string& cache) {
    Start r;
    const auto t0 = Clock::now();
    // Real-time frames (not --fast): the loading screen's stay is counted in them.
    Child c = spawnGame({"--art", artDir(), "--frames", "600", "--seed", "1"}, data, cache);
    if (c.pid < 0) {
        r.error = "can't start the game";
        return r;
    }
    std::string seen;
    const bool drawn = readUntil(c.out, "first frame drawn", seen);
    const auto t1 = Clock::now();
    const bool loadingFirst = drawn && seen.find("Loading: splash") < seen.find("first frame drawn");
    const bool handedOver = drawn && readUntil(c.out, "Loading: Gameplay activated", seen);
    const auto t2 = Clock::now();
    kill(c.pid, SIGTERM);
    drain(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    if (!drawn || !loadingFirst || !handedOver) {
        r.error = !drawn          ? "the game drew no frame"
                  : !loadingFirst ? "the first frame was not the loading scene's"
                                  : "the loading scene never handed over to the play";
        return r;
    }
    r.firstFrameMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    r.toGameplayMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    return r;
}

void BM_Startup(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    const std::string data = std::filesystem::temp_directory_path() / "quellora-bench-startup";
    const std::string cache = std::filesystem::temp_directory_path() / "quellora-bench-startup-cache";
    // The first start ever (an empty cache) fills the cache the later ones read.
    std::filesystem::remove_all(cache);
    const Start cold = startOnce(data, cache);
    if (cold.error) {
        state.SkipWithError(cold.error);
        return;
    }
    std::vector<double> starts, handovers;
    for (auto _ : state) {
        const Start s = startOnce(data, cache);
        if (s.error) {
            state.SkipWithError(s.error);
            return;
        }
        starts.push_back(s.firstFrameMs);
        handovers.push_back(s.toGameplayMs);
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(cache);
    // Medians: one start that met a burst of another process's work says little.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["startup_ms"] = median(starts);
    state.counters["startup_cold_ms"] = cold.firstFrameMs;
    state.counters["loading_display_ms"] = Quellora::content::kLoadingDisplaySeconds * 1000.0;
    state.counters["loading_to_gameplay_ms"] = median(handovers);
}
BENCHMARK(BM_Startup)->Iterations(5)->Unit(benchmark::kMillisecond);

// The game's peak resident memory over twenty seconds of play with the scripted player, as
// fast as the machine draws; `env` is added to the game's environment.
double peakOfPlay(const std::vector<std::string>& env, const char*& error) {
    const std::string data = std::filesystem::temp_directory_path() / "quellora-bench-peak";
    Child c = spawnGame({"--art", artDir(), "--autoplay", "--fast", "--frames", "1200", "--seed", "3"}, data, "", env);
    if (c.pid < 0) {
        error = "can't start the game";
        return 0;
    }
    drain(c.out);
    int status = 0;
    rusage ru{};
    wait4(c.pid, &status, 0, &ru);
    std::filesystem::remove_all(data);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_PeakMemory(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    double peak = 0, withSound = 0;
    const char* error = nullptr;
    for (auto _ : state) {
        peak = std::max(peak, peakOfPlay({}, error));
        withSound = std::max(withSound, peakOfPlay({"SDL_AUDIODRIVER=dummy"}, error));
    }
    if (error) state.SkipWithError(error);
    state.counters["peak_mb"] = peak;
    state.counters["peak_mb_sound"] = withSound;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DrawnFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    using namespace Quellora;
    engine::EngineOptions options;
    options.headless = false;
    options.persistentDataPath = std::filesystem::temp_directory_path() / "quellora-bench-frame";
    options.temporaryCachePath = std::filesystem::temp_directory_path() / "quellora-bench-frame-cache";
    engine::Engine eng(options);
    std::string error;
    // Without vsync, so the frame's own cost is measured, not the display's rate.
    engine::WindowOptions wopts;
    wopts.vsync = false;
    auto window = engine::SdlWindow::Open(eng, wopts, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    content::LoadArt(artDir(), window->letterbox().PixelsPerUnit(5));
    auto backend = std::make_unique<engine::SdlRenderBackend>(window->renderer());
    const engine::SdlRenderBackend* drawer = backend.get();
    eng.module<engine::RenderOutput>().SetBackend(std::move(backend));
    content::RegisterScenes(eng.scenes());
    engine::SceneManager::LoadScene(content::kGameplaySceneName);
    content::LoadBuiltinTables();
    eng.Step(1.0f / 60);

    // The crowd: viruses held in view, trails swinging, effect sprites everywhere.
    std::vector<engine::GameObject*> viruses, trails;
    for (int i = 0; i < 100; ++i) {
        auto* v = engine::Instantiate(
            content::VirusTemplate(1 + i % 12),
            {-2.4f + 0.5f * static_cast<float>(i % 10), -3.5f + 0.8f * static_cast<float>(i / 10), 0}, {});
        if (auto* rb = v->GetComponent<engine::Rigidbody2D>()) rb->setBodyType(engine::RigidbodyType2D::Kinematic);
        viruses.push_back(v);
    }
    for (int i = 0; i < 10; ++i) trails.push_back(engine::Instantiate(content::BladeTrailTemplate()));
    engine::SpriteRef drop = content::ArtSprite("blood_drop");
    for (int i = 0; i < 2000; ++i) {
        auto* go = engine::GameObject::Create("Effect");
        go->transform().setLocalPosition(
            {-2.7f + 0.0027f * static_cast<float>(i), -4.8f + 0.0048f * static_cast<float>((i * 37) % 2000), 0});
        go->transform().setLocalEulerAngles({0, 0, static_cast<float>(i % 360)});
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = drop;
        sr->setColor(engine::Color(0.8f, 0.1f, 0.2f, 0.8f));
        sr->sortingOrder = 15;
    }
    float t = 0;
    auto moveTrails = [&] {
        t += 1.0f / 60;
        for (size_t i = 0; i < trails.size(); ++i) {
            const float a = t * 6 + static_cast<float>(i);
            trails[i]->transform().setLocalPosition({2.2f * std::cos(a), 3.5f * std::sin(a * 0.7f), 0});
        }
    };
    for (int i = 0; i < 40; ++i) {
        moveTrails();
        window->PumpEvents();
        eng.Step(1.0f / 60);
    }
    // The processor time of every thread (the software rasteriser's too): the frame's
    // work, which a busy machine does not inflate the way it does the wall time.
    auto cpuMs = [] {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        return (static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3);
    };
    double total = 0;
    const double cpu0 = cpuMs();
    for (auto _ : state) {
        moveTrails();
        const auto t0 = Clock::now();
        window->PumpEvents();
        eng.Step(1.0f / 60);
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    state.counters["drawn_frame_ms"] = total / static_cast<double>(state.iterations());
    state.counters["frame_cpu_ms"] = (cpuMs() - cpu0) / static_cast<double>(state.iterations());
    state.counters["renderers"] = static_cast<double>(eng.module<engine::RendererModule>().renderers().size());
    state.counters["batches"] = drawer->lastBatchCount();
}
BENCHMARK(BM_DrawnFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
