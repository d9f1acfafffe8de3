// Quellora: opens the game window on the loading scene, then the splash and the main menu
// (or, with --headless, lets the scripted player play the stages without one) and runs until it quits.
#include <malloc.h>
#include <algorithm>
#include <chrono>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/DemoDirector.h"
#include "app/WindowFlow.h"
#include "content/Art.h"
#include "content/Autoplay.h"
#include "content/GameplayScene.h"
#include "content/HouseAdsView.h"
#include "content/LoadingContent.h"
#include "content/MenuPilot.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/desktop/Desktop.h"
#include "engine/io/Files.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UiModule.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

struct Flags {
    long frames = -1;  // run until quit or interrupted
    int stages = -1;
    bool fast = false, headless = false, autoplay = false, software = false;
    uint32_t seed = 0;
    std::string artDir;
};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void startPlay(engine::Engine& engine) {
    Quellora::content::RegisterScenes(engine.scenes());
    engine::SceneManager::LoadScene(Quellora::content::kGameplaySceneName);
    Quellora::content::LoadBuiltinTables();
}

int runHeadless(const Flags& f) {
    // The scripted player's progress must not overwrite the player's own save.
    engine::EngineOptions options;
    options.seed = f.seed;
    // A fresh folder per run: two runs with one seed must not share progress.
    options.persistentDataPath = engine::Files::MakePrivateFolder("quellora-demo-" + std::to_string(f.seed) + "-");
    if (options.persistentDataPath.empty()) return 1;
    engine::Engine engine(options);
    engine::Log::Info("Quellora: headless run with the scripted player (Ctrl-C stops it)");
    startPlay(engine);
    auto* director = engine::GameObject::Create("Demo")->AddComponent<Quellora::app::DemoDirector>();
    director->stagesToPlay = f.stages;
    engine::GameObject::Create("Autoplay")->AddComponent<Quellora::content::AutoplayBot>();

    const float dt = 1.0f / 60;
    auto next = Clock::now();
    for (long n = 0; !g_stop && !engine.quitRequested() && (f.frames < 0 || n < f.frames); ++n) {
        engine.Step(dt);
        if (!f.fast) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    if (!engine.quitRequested()) engine::Application::Quit();
    engine::Log::Info("Quellora: stopped after " + std::to_string(engine.time().frameCount) + " frames");
    std::error_code ec;
    std::filesystem::remove_all(options.persistentDataPath, ec);
    return 0;
}

int runWindow(const Flags& f, Clock::time_point started) {
    engine::EngineOptions options;
    options.headless = false;
    options.seed = f.seed;
    engine::Engine engine(options);
    engine::WindowOptions wopts;
    wopts.software = f.software;
    std::string error;
    std::unique_ptr<engine::desktop::Window> window = engine::desktop::OpenWindow(engine, wopts, error);
    if (!window) {
        std::fprintf(stderr, "quellora: %s; --headless plays without a window\n", error.c_str());
        return 1;
    }

    // Drawings are rasterised for the play area's pixels, so they stay sharp on high-DPI screens.
    const engine::Letterbox box = window->letterbox();
    const auto artStart = Clock::now();
    const int drawings = Quellora::content::LoadArt(f.artDir, box.PixelsPerUnit(5));
    engine::Log::Info("Window: " + std::to_string(drawings) + " drawings from " + f.artDir + " in " +
                      std::to_string(static_cast<int>(msSince(artStart))) + " ms, renderer " + window->rendererName());

    // The rating prompt's store page; its address comes from the operator's settings.
    engine.urlOpener = [](const std::string& url) { engine::desktop::OpenUrl(url); };

    auto backend = window->MakeRenderBackend([](const std::string& key) { return Quellora::content::ArtSprite(key); });
    auto& output = engine.module<engine::RenderOutput>();
    output.SetBackend(std::move(backend));

    // The window opens on the loading scene, which reads the tables and hands over to the play.
    Quellora::content::SceneOptions scene;
    scene.splash = true;
    Quellora::content::RegisterScenes(engine.scenes(), scene);
    engine::SceneManager::LoadScene(Quellora::content::kLoadingSceneName);
    auto* flow = engine::GameObject::Create("Window Flow")->AddComponent<Quellora::app::WindowFlow>();
    engine::DontDestroyOnLoad(&flow->gameObject());
    engine::Ref<Quellora::app::WindowFlow> flowRef(flow);
    // The bot waits for the gameplay scene the loading scene hands over to.
    bool playStarted = false;
    auto startPlayOnceLoaded = [&] {
        if (playStarted || engine::SceneManager::GetActiveScene().name() != Quellora::content::kGameplaySceneName)
            return;
        playStarted = true;
        if (f.autoplay) {
            // The bot plays the stages; the pilot presses on through the screens between them.
            auto* bot = engine::GameObject::Create("Autoplay");
            bot->AddComponent<Quellora::content::AutoplayBot>();
            bot->AddComponent<Quellora::content::MenuPilot>();
        }
    };
    Quellora::content::HouseAdsView::Create();  // draws nothing unless the house ads are on
    // The UI sees every press first; one it takes (a button) never reaches the blade.
    auto& ui = engine.module<engine::ui::UiModule>();
    ui.SetPointersRouted(true);
    window->pointers().uiPointerFilter = [&ui](engine::Vector2 canvas, engine::TouchPhase phase) {
        return ui.HandlePointer(phase, canvas);
    };
    output.AddUiProvider([&ui](engine::ui::UiDrawList& list) {
        const auto& items = ui.drawList();
        list.insert(list.end(), items.begin(), items.end());
    });
    window->onBack = [flowRef] {
        if (auto* fl = flowRef.get()) fl->Back();
    };

    auto last = Clock::now();
    auto next = last;
    bool firstFrame = true;
    for (long n = 0; !g_stop && !engine.quitRequested() && (f.frames < 0 || n < f.frames);) {
        window->PumpEvents();
        if (engine.quitRequested()) break;
        if (window->paused()) {
            window->WaitForEvents(100);
            last = next = Clock::now();
            continue;
        }
        const auto now = Clock::now();
        // A long stall (a dragged window) counts as one short frame, not a jump in the play.
        const float dt =
            firstFrame ? 1.0f / 60 : std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
        last = now;
        engine.Step(f.fast ? 1.0f / 60 : dt);
        startPlayOnceLoaded();
        ++n;
        // The first frames compile the software rasteriser's shaders and draw the first pictures;
        // their scratch memory is freed by then but kept by the heap until trimmed.
        if (n == 2 || n % 600 == 0) malloc_trim(0);
        if (firstFrame) {
            firstFrame = false;
            engine::Log::Info("Window: first frame drawn " + std::to_string(static_cast<int>(msSince(started))) +
                              " ms after start");
        }
        const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
        next += std::chrono::microseconds(1000000 / fps);
        if (next < Clock::now() - std::chrono::milliseconds(100)) next = Clock::now();
        if (!f.fast) std::this_thread::sleep_until(next);
    }
    // Closing the window already told every component; an interrupt or a frame limit tells them now.
    if (!engine.quitRequested()) engine::Application::Quit();
    engine::Log::Info("Quellora: stopped after " + std::to_string(engine.time().frameCount) + " frames");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = Clock::now();
    // Pictures are drawn into large passing buffers: give those back at once rather than
    // letting the heap keep them (a fixed threshold, not glibc's one that rises after each).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    Flags f;
    f.seed = static_cast<uint32_t>(Clock::now().time_since_epoch().count());
    const char* artEnv = std::getenv("QUELLORA_ART_DIR");
    f.artDir = artEnv && *artEnv ? artEnv : QUELLORA_ART_DIR;
    const auto parsed = Quellora::app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const Quellora::app::CommandLine& cl = *parsed.options;
    f.frames = cl.frames;
    f.stages = cl.stages;
    f.fast = cl.fast;
    f.headless = cl.headless;
    f.autoplay = cl.autoplay;
    f.software = cl.software;
    if (cl.seed) f.seed = *cl.seed;
    if (!cl.artDir.empty()) f.artDir = cl.artDir;
    if (!f.headless) {
        // A player in the window can rent skins through the local house ads unless the
        // operator's file says otherwise; it is laid on top of this below. The seeded
        // headless play keeps the built-in settings.
        Quellora::Settings::SetCurrent(
            Quellora::Settings::Current().WithOverrides(Quellora::Settings::Parse(R"({"house_ads_enabled": true})")));
    }
    if (!cl.settingsFile.empty() && !Quellora::Settings::InstallFile(cl.settingsFile)) return 2;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    engine::desktop::RegisterBackends();
    return f.headless ? runHeadless(f) : runWindow(f, started);
}
