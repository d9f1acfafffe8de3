#include "app/WindowRun.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "QuelloraVersion.h"
#include "app/Replays.h"
#include "app/WindowFlow.h"
#include "autoplay/Autoplay.h"
#include "autoplay/MenuPilot.h"
#include "content/Art.h"
#include "content/GameplayScene.h"
#include "content/HouseAdsView.h"
#include "content/LoadingContent.h"
#include "content/ReplayRecorder.h"
#include "content/Services.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/InstallLayout.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/ArtFolder.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UiModule.h"

namespace Quellora::app {

namespace {
double msSince(WindowRun::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(WindowRun::Clock::now() - t).count();
}

// The game's own icon, whatever art folder the run draws from; empty: none.
std::string IconFile(const std::string& artFolder) {
    std::string icon = engine::desktop::FindDataPath(engine::desktop::ProgramFolder(), "art/ui/app_icon.svg");
    if (icon.empty() && engine::Files::Exists(artFolder + "/ui/app_icon.svg")) icon = artFolder + "/ui/app_icon.svg";
    return icon;
}
}  // namespace

std::string ArtFolder(const CommandLine& options) {
    if (!options.artDir.empty()) return options.artDir;
    const char* env = std::getenv("QUELLORA_ART_DIR");
    if (env && *env) return env;
    return engine::desktop::FindDataPath(engine::desktop::ProgramFolder(), "art");
}

WindowRun::WindowRun(CommandLine options, Clock::time_point started)
    : options_(std::move(options)), started_(started), last_(started) {}

WindowRun::~WindowRun() = default;

bool WindowRun::SetUp() {
    const std::string dataFolder = engine::Engine::DefaultDataFolder();
#if !defined(__EMSCRIPTEN__)
    // Before anything is written, the log file included: a second game on the same data folder
    // would save over the first one's progress. (A page holds the tab's lock before it starts
    // the game: a file lock means nothing to another tab.)
    std::string lockProblem;
    dataLock_ = std::make_unique<engine::DataFolderLock>(engine::DataFolderLock::Acquire(dataFolder, lockProblem));
    if (dataLock_->outcome() == engine::DataFolderLock::Outcome::HeldElsewhere) {
        std::fprintf(stderr, "quellora: %s\n", lockProblem.c_str());
        return false;
    }
    // Opened first, so that every line of the run is in it. A page has the console instead.
    if (const std::string folder = engine::Log::DefaultFolder(); !folder.empty())
        engine::Log::OpenFile(folder, std::string("quellora ") + kVersion + " started");
    if (!dataLock_->held()) engine::Log::Error("Quellora: " + lockProblem + "; a second game could save over this one");
#endif
    // Checked before the window opens: without its drawings it would show empty pictures.
    artFolder_ = ArtFolder(options_);
    if (artFolder_.empty()) {
        const std::string self = engine::desktop::ProgramFolder();
        engine::Log::EndOnError("the game's art is neither in " + self + "/share/quellora/art nor in " + self +
                                "/../share/quellora/art (--art DIR names a folder of drawings)");
        return false;
    }
    if (const std::string problem = engine::ArtFolderProblem(artFolder_); !problem.empty()) {
        engine::Log::EndOnError(problem);
        return false;
    }
    engine::EngineOptions engineOptions;
    engineOptions.headless = false;
    engineOptions.seed = RunSeed(options_);
    engineOptions.persistentDataPath = dataFolder;
    engine_ = std::make_unique<engine::Engine>(engineOptions);
    engine::WindowOptions windowOptions;
    windowOptions.software = options_.software;
    windowOptions.remember = true;
    std::string error;
    window_ = engine::desktop::OpenWindow(*engine_, windowOptions, error);
    if (!window_) {
        engine::Log::EndOnError(error + "; --headless plays without a window");
        engine_.reset();
        return false;
    }
    if (!loadArt()) {
        window_.reset();
        engine_.reset();
        return false;
    }
    // After the art, so that a drawn icon is read back from the drawings' cache.
    if (const std::string icon = IconFile(artFolder_); !icon.empty()) window_->SetIcon(icon);
    // The rating prompt's store page; its address comes from the operator's settings.
    engine_->urlOpener = [](const std::string& url) { engine::desktop::OpenUrl(url); };

    // The window opens on the loading scene, which reads the tables and hands over to the play.
    content::SceneOptions scene;
    scene.splash = true;
    content::RegisterScenes(engine_->scenes(), scene);
    engine::SceneManager::LoadScene(content::kLoadingSceneName);
    wireScreens();
    startRecording();
    return true;
}

void WindowRun::startRecording() {
    // Every play in the window is recorded; the last few are kept in the data folder.
    recorder_ = &engine_->module<content::ReplayRecorder>();
    content::ReplayHeader header = content::ReplayRecorder::HeaderNow("window");
    header.level = options_.autoplay ? "perfect" : "human";
    recorder_->Begin(std::move(header));
    recorder_->onResult = [this](const content::ReplayResult& r) { KeepPlayReplay(*engine_, r.stage, r.won); };
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    paused_ = window_->paused();
}

bool WindowRun::loadArt() {
    // Drawings are rasterised for the play area's pixels, so they stay sharp on high-DPI screens.
    const auto artStart = Clock::now();
    const int drawings = content::LoadArt(artFolder_, window_->letterbox().PixelsPerUnit(5));
    if (drawings == 0) {
        engine::Log::EndOnError("the art folder " + artFolder_ + " has no drawing the game can use");
        return false;
    }
    engine::Log::Info("Window: " + std::to_string(drawings) + " drawings from " + artFolder_ + " in " +
                      std::to_string(static_cast<int>(msSince(artStart))) + " ms, renderer " + window_->rendererName());
    auto& output = engine_->module<engine::RenderOutput>();
    output.SetBackend(window_->MakeRenderBackend([](const std::string& key) { return content::ArtSprite(key); }));
    // The UI places and fits its text by the fonts that draw it.
    if (auto width = output.backend().textWidth())
        engine_->module<engine::ui::UiModule>().setTextMeasure(std::move(width));
    return true;
}

void WindowRun::wireScreens() {
    auto* flow = engine::GameObject::Create("Window Flow")->AddComponent<WindowFlow>();
    engine::DontDestroyOnLoad(&flow->gameObject());
    flow_ = flow;
    adsView_ = content::HouseAdsView::Create();  // draws nothing unless the house ads are on
    // The UI sees every press first; one it takes (a button) never reaches the blade.
    auto& ui = engine_->module<engine::ui::UiModule>();
    ui.SetPointersRouted(true);
    window_->pointers().uiPointerFilter = [this, &ui](engine::Vector2 canvas, engine::TouchPhase phase) {
        if (recorder_) recorder_->Pointer(phase, canvas);
        return ui.HandlePointer(phase, canvas);
    };
    engine_->module<engine::RenderOutput>().AddUiProvider([&ui](engine::ui::UiDrawList& list) {
        const auto& items = ui.drawList();
        list.insert(list.end(), items.begin(), items.end());
    });
    window_->onBack = [this, flowRef = flow_] {
        if (recorder_) recorder_->Key("back");
        if (auto* fl = flowRef.get()) fl->Back();
    };
}

void WindowRun::startBotOnceLoaded() {
    // The bot waits for the gameplay scene the loading scene hands over to.
    if (playStarted_ || engine::SceneManager::GetActiveScene().name() != content::kGameplaySceneName) return;
    playStarted_ = true;
    if (!options_.autoplay) return;
    // The bot plays the stages; the pilot presses on through the screens between them.
    auto* bot = engine::GameObject::Create("Autoplay");
    bot->AddComponent<autoplay::AutoplayBot>();
    auto* pilot = bot->AddComponent<autoplay::MenuPilot>();
    pilot->fullScreenAdClose = [ads = adsView_] {
        const content::HouseAdsView* view = ads.get();
        return view ? view->fullScreenClose() : nullptr;
    };
}

FrameStatus WindowRun::Frame() {
    if (!engine_ || engine_->quitRequested() || (options_.frames >= 0 && frames_ >= options_.frames))
        return FrameStatus::Done;
    window_->PumpEvents();
    if (engine_->quitRequested()) return FrameStatus::Done;
    noteWindowChanges();
    const auto now = Clock::now();
    if (window_->paused()) {
        // The time spent hidden is no part of the play.
        last_ = now;
        return FrameStatus::Paused;
    }
    // A long stall (a dragged window) counts as one short frame, not a jump in the play.
    const float dt = frames_ == 0 || options_.fast
                         ? 1.0f / 60
                         : std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f, 0.1f);
    last_ = now;
    engine_->Step(dt);
    startBotOnceLoaded();
    ++frames_;
#if defined(__GLIBC__)
    // The first frames compile the software rasteriser's shaders and draw the first pictures;
    // their scratch memory is freed by then but kept by the heap until trimmed.
    if (frames_ == 2 || frames_ % 600 == 0) malloc_trim(0);
#endif
    if (frames_ == 1)
        engine::Log::Info("Window: first frame drawn " + std::to_string(static_cast<int>(msSince(started_))) +
                          " ms after start");
    return FrameStatus::Ran;
}

void WindowRun::noteWindowChanges() {
    if (!recorder_) return;
    if (engine::Screen::width() != screenWidth_ || engine::Screen::height() != screenHeight_) {
        screenWidth_ = engine::Screen::width();
        screenHeight_ = engine::Screen::height();
        recorder_->Resize(screenWidth_, screenHeight_);
    }
    if (window_->paused() != paused_) {
        paused_ = window_->paused();
        recorder_->Key(paused_ ? "pause" : "resume");
    }
}

int WindowRun::FramesPerSecond() const {
    if (options_.fast) return 0;
    const int target = engine::Application::targetFrameRate();
    return target > 0 ? target : 60;
}

void WindowRun::WaitWhilePaused(int ms) {
    if (!window_) return;
    window_->WaitForEvents(ms);
    last_ = Clock::now();
}

int WindowRun::Finish() {
    if (!engine_) return 1;
    // Closing the window already told every component; an interrupt or a frame limit tells them now.
    if (!engine_->quitRequested()) engine::Application::Quit();
    engine::Log::Info("Quellora: stopped after " + std::to_string(engine_->time().frameCount) + " frames");
    const bool recorded = options_.recordFile.empty() || WriteReplay(*engine_, options_.recordFile);
    recorder_ = nullptr;
    flow_ = nullptr;
    window_.reset();
    // With the window gone: the player is not kept looking at it while the last events go.
    content::FlushServiceEvents(kQuitFlushSeconds);
    engine_.reset();
    return recorded ? 0 : 1;
}

}  // namespace Quellora::app
