/*
 * Plays a recorded run back through a fresh engine and turns the comparison of results into an
 * exit status. SetUp() reads the file, puts the recorded settings, seed and data files in place,
 * then builds the scenes for the header's mode: window, headless or a single stage. Each Frame()
 * has the playback step the engine once, and the playback calls deliver() for the recorded events.
 * A recorder runs alongside from SetUp() on, and Finish() sets its results against those in the
 * file before taking everything down. The order is SetUp(), Frame() until it returns Done, then
 * Finish().
 */
#include "app/ReplayRun.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "app/WindowFlow.h"
#include "app/WindowRun.h"
#include "autoplay/Autoplay.h"
#include "autoplay/DemoDirector.h"
#include "autoplay/MenuPilot.h"
#include "content/Art.h"
#include "content/GameplayScene.h"
#include "content/HouseAdsView.h"
#include "content/LoadingContent.h"
#include "content/ReplayPlayback.h"
#include "content/ReplayRecorder.h"
#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/desktop/Desktop.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UiModule.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora::app {

namespace fs = std::filesystem;

namespace {
// A replay is a few kilobytes a minute of play; a file far beyond any is not one.
constexpr uintmax_t kMostReplayBytes = 512ull << 20;

// The loading scene's names for the downloaded copies it reads.
bool IsOnlineCopy(const std::string& name) {
    return name == "online_stage_data.csv" || name == "online_virus_data.csv" || name == "gameplay_testing_config.json";
}
}  // namespace

ReplayRun::ReplayRun(CommandLine options) : options_(std::move(options)) {}

ReplayRun::~ReplayRun() = default;

// Goes through three checks, each with its own line on stderr: the size, the format, then whether
// this build can play it. It runs before the settings or the engine are touched, so a refused file
// leaves nothing to undo.
bool ReplayRun::read() {
    const std::string& path = options_.replayFile;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The size is looked at before the text is loaded, so an enormous file is never pulled into
    // memory. Exactly 536,870,912 bytes still passes.
    if (ec || size > kMostReplayBytes) {
        std::fprintf(stderr, "quellora: %s: %s\n", path.c_str(),
                     ec ? ec.message().c_str() : "too large to be a replay");
        return false;
    }
    const auto text = engine::Files::ReadAllText(path);
    std::string error;
    if (!text || !content::ParseReplay(*text, replay_, error)) {
        std::fprintf(stderr, "quellora: %s: %s\n", path.c_str(), text ? error.c_str() : "cannot be read");
        return false;
    }
    const std::string refusal = content::ReplayRefusal(replay_.header);
    if (!refusal.empty()) {
        std::fprintf(stderr, "quellora: %s does not play: %s\n", path.c_str(), refusal.c_str());
        return false;
    }
    return true;
}

// The files the recorded run found in its data folder, in this run's (kept in memory).
void ReplayRun::fillDataFolder() {
    // Needs engine_, whose options give the folder, and has to run before a scene loads that reads
    // these files. An empty save or prefs writes no file at all, so the run finds none instead of
    // an empty one.
    const content::ReplayHeader& h = replay_.header;
    const std::string data = engine_->options().persistentDataPath;
    if (!h.save.empty())
        engine::Files::WriteAllText(engine::Files::Combine(data, PlayerProfileHelper::saveFileName), h.save);
    if (!h.prefs.empty())
        engine::Files::WriteAllText(engine::Files::Combine(data, engine::PreferenceStore::fileName), h.prefs);
    if (h.mode != "window") return;
    // The copies the loading scene took: the same content (their hashes were checked) under the same names.
    for (const auto* list : {&h.stageTables, &h.virusTables})
        for (const content::ReplaySource& s : *list) {
            // Only the last part of the recorded path is kept: a table read from
            // some/folder/online_stage_data.csv lands in the data folder as online_stage_data.csv.
            const std::string name = fs::path(s.file).filename().string();
            if (s.file.empty() || !IsOnlineCopy(name)) continue;
            if (auto text = engine::Files::ReadAllText(s.file))
                engine::Files::WriteAllText(engine::Files::Combine(data, name), *text);
        }
    // Unlike the tables, which are read again from disk, the testing config's text travels in the
    // header.
    const std::string config = fs::path(h.testingConfigFile).filename().string();
    if (!h.testingConfigFile.empty() && IsOnlineCopy(config))
        engine::Files::WriteAllText(engine::Files::Combine(data, config), h.testingConfig);
}

bool ReplayRun::openWindow() {
    engine::WindowOptions windowOptions;
    windowOptions.software = options_.software;
    std::string error;
    window_ = engine::desktop::OpenWindow(*engine_, windowOptions, error);
    if (!window_) {
        std::fprintf(stderr, "quellora: %s; --headless plays the replay without one\n", error.c_str());
        return false;
    }
    const std::string art = ArtFolder(options_);
    // The window has to be open by now, as its letterbox gives the scale the drawings are loaded
    // for.
    if (art.empty() || content::LoadArt(art, window_->letterbox().PixelsPerUnit(5)) == 0) {
        std::fprintf(stderr, "quellora: no drawings to show the replay with (--art DIR names a folder of them)\n");
        return false;
    }
    engine_->module<engine::RenderOutput>().SetBackend(
        window_->MakeRenderBackend([](const std::string& key) { return content::ArtSprite(key); }));
    // The replay's input is the recorded one: what the window's mouse does is nobody's.
    window_->pointers().uiPointerFilter = [](engine::Vector2, engine::TouchPhase) { return true; };
    return true;
}

// Makes the same objects in the same order as WindowRun::SetUp() does, so the replay starts from
// the scene the recording had.
void ReplayRun::setUpWindowScenes() {
    content::SceneOptions scene;
    scene.splash = true;
    content::RegisterScenes(engine_->scenes(), scene);
    engine::SceneManager::LoadScene(content::kLoadingSceneName);
    auto* flow = engine::GameObject::Create("Window Flow")->AddComponent<WindowFlow>();
    // The flow is created while the loading scene is up and has to outlive the change to the
    // gameplay scene.
    engine::DontDestroyOnLoad(&flow->gameObject());
    flow_ = flow;
    content::HouseAdsView::Create();
    auto& ui = engine_->module<engine::ui::UiModule>();
    ui.SetPointersRouted(true);
    // Without a window there is no backend to draw with, so the UI's items are handed on only when
    // one is open.
    if (window_)
        engine_->module<engine::RenderOutput>().AddUiProvider([&ui](engine::ui::UiDrawList& list) {
            const auto& items = ui.drawList();
            list.insert(list.end(), items.begin(), items.end());
        });
}

bool ReplayRun::SetUp() {
    if (!read()) return false;
    const content::ReplayHeader& h = replay_.header;
    // The settings that shaped the play, over the built-in ones (an operator's file is not
    // part of a replay).
    Settings::SetCurrent(std::nullopt);
    // Current() gives the built-in values here only because the line above dropped whatever was
    // set before; without that, leftovers would mix into the replay.
    Settings::SetCurrent(Settings::Current().WithOverrides(Settings::Parse(h.settings, "the replay's settings")));
    dataFolder_ = engine::Files::MakePrivateFolder("quellora-replay-");
    // Stopping here also means engine_ exists only once there is a folder, which Finish() counts
    // on when it removes dataFolder_.
    if (dataFolder_.empty()) return false;
    engine::EngineOptions engineOptions;
    engineOptions.seed = h.seed;
    engineOptions.headless = options_.headless;
    engineOptions.persistentDataPath = engine::Files::Combine(dataFolder_, "data");
    engineOptions.temporaryCachePath = engine::Files::Combine(dataFolder_, "cache");
    // Whatever the replayed run saves is nobody's.
    engineOptions.dataStorage = engine::DataStorage::Memory;
    engine_ = std::make_unique<engine::Engine>(engineOptions);
    fillDataFolder();
    if (!options_.headless && !openWindow()) return false;
    engine::Log::Info("Replay: " + options_.replayFile + ", a " + h.mode + " run of " +
                      std::to_string(replay_.frames.size()) + " frames by build " + h.version);
    playback_ = std::make_unique<content::ReplayPlayback>(replay_);
    // Called at a different point in each mode: after the scenes are set up for a window run, as
    // WindowRun does, but before them in the other two, so that the recorder already runs during a
    // stage's first step.
    auto beginRecording = [&] {
        // Recorded again, so its results can be set against the recorded ones.
        recorder_ = &engine_->module<content::ReplayRecorder>();
        recorder_->Begin(h);
        screenWidth_ = h.screenWidth;
        screenHeight_ = h.screenHeight;
        engine::Screen::SetResolution(h.screenWidth, h.screenHeight);
    };
    if (h.mode == "window") {
        setUpWindowScenes();
        beginRecording();
    } else if (h.mode == "headless") {
        beginRecording();
        content::RegisterScenes(engine_->scenes());
        engine::SceneManager::LoadScene(content::kGameplaySceneName);
        content::LoadBuiltinTables();
        auto* director = engine::GameObject::Create("Demo")->AddComponent<autoplay::DemoDirector>();
        director->stagesToPlay = h.stages;
        // The player's strokes are in the replay; the bot only stands where it stood.
        engine::GameObject::Create("Autoplay")->AddComponent<autoplay::AutoplayBot>()->playing = false;
    } else {
        beginRecording();
        // Only the first table of each list is used; an empty list passes an empty name.
        content::PrepareStagePlay(h.stageTables.empty() ? "" : h.stageTables.front().file,
                                  h.virusTables.empty() ? "" : h.virusTables.front().file);
        // One recorded frame goes by between preparing the stage and starting it. It is taken from
        // the playback, so Frame() carries on from the next one.
        playback_->StepFrame(*engine_);
        content::StartStagePlay(h.stage);
    }
    return true;
}

void ReplayRun::deliver(const content::ReplayEvent& e) {
    using Type = content::ReplayEvent::Type;
    switch (e.type) {
        case Type::Pointer:
            // The UI's answer is dropped: the recording noted presses before the UI saw them, and
            // the input meant for the game comes as separate Input events.
            engine_->module<engine::ui::UiModule>().HandlePointer(e.phase, e.canvas);
            break;
        case Type::Key:
            if (e.key == "back") {
                // Only window runs set flow_, so in the other modes a recorded "back" does
                // nothing.
                if (auto* flow = flow_.get()) flow->Back();
            } else if (e.key == "pause" || e.key == "resume") {
                engine_->SetApplicationPaused(e.key == "pause");
            }
            break;
        case Type::Resize:
            // Kept as well as applied, since Frame() sets the resolution from these fields each
            // time a window is open; otherwise the old size would be back a frame later.
            screenWidth_ = e.width;
            screenHeight_ = e.height;
            engine_->module<engine::InputModule>().setResolution(e.width, e.height);
            break;
        case Type::Input:
            break;  // the playback hands these to the input module
    }
}

void ReplayRun::startPilotOnceLoaded() {
    // A window run with --autoplay pressed through its menus with the pilot; its strokes are recorded.
    if (pilotStarted_ || replay_.header.mode != "window" || replay_.header.level == "human" ||
        engine::SceneManager::GetActiveScene().name() != content::kGameplaySceneName)
        return;
    // Set once, so coming back to the gameplay scene later does not add a second pilot.
    pilotStarted_ = true;
    auto* bot = engine::GameObject::Create("Autoplay");
    bot->AddComponent<autoplay::AutoplayBot>()->playing = false;
    bot->AddComponent<autoplay::MenuPilot>();
}

// Gives Done when SetUp() did not get far enough, when the recorded frames run out, or when the
// window is closed. It never gives Paused: a hidden window does not hold up the replay.
FrameStatus ReplayRun::Frame() {
    if (!engine_ || !playback_ || playback_->done()) return FrameStatus::Done;
    if (window_) {
        window_->PumpEvents();
        if (engine_->quitRequested()) return FrameStatus::Done;
        // The play goes on at the recorded screen size, whatever this window's is.
        engine_->module<engine::InputModule>().setResolution(screenWidth_, screenHeight_);
    }
    playback_->StepFrame(*engine_, [this](const content::ReplayEvent& e) { deliver(e); });
    // After the step, where WindowRun starts its bot too, so the pilot appears at the same point
    // of the frame.
    startPilotOnceLoaded();
    return FrameStatus::Ran;
}

void ReplayRun::WaitWhilePaused(int ms) {
    if (window_) window_->WaitForEvents(ms);
}

int ReplayRun::Finish() {
    if (!engine_) return 1;
    // Copied out first, because the recorder is a module of the engine and goes with it.
    const auto results = recorder_ ? recorder_->Snapshot().results : std::vector<content::ReplayResult>{};
    const bool complete = playback_ && playback_->done();
    // A replay cut short counts as different even if its results so far agree: closing the window
    // at frame 100 of 600 gives "stopped early" and status 3.
    const std::string difference = complete ? content::CompareResults(replay_.results, results) : "stopped early";
    if (difference.empty())
        engine::Log::Info("Replay: the same " + std::to_string(results.size()) + " result(s) as recorded" +
                          (results.empty() ? std::string() : ", the last " + results.back().describe()));
    else
        engine::Log::Error("Replay: not as recorded: " + difference);
    if (!engine_->quitRequested()) engine::Application::Quit();
    // The pointers into the engine are cleared first, then the window goes before the engine it
    // was opened on, and the folder last. An error while removing the folder does not change the
    // exit status.
    recorder_ = nullptr;
    flow_ = nullptr;
    window_.reset();
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dataFolder_, ec);
    return difference.empty() ? 0 : 3;
}

}  // namespace Quellora::app
