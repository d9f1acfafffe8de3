/*
 * Drives the engine without a window. SetUp() chooses the data folder, builds the engine and loads
 * the first scene, Frame() advances one fixed step at a time, and Finish() flushes events, writes
 * the replay and tears down. The scripted player starts in SetUp() with online data off, otherwise
 * in the Frame() that finds the gameplay scene active.
 */
#include "app/HeadlessRun.h"

#include <filesystem>
#include <string>
#include <utility>

#include "app/Replays.h"
#include "autoplay/Autoplay.h"
#include "autoplay/DemoDirector.h"
#include "content/GameplayScene.h"
#include "content/LoadingContent.h"
#include "content/ReplayRecorder.h"
#include "content/Services.h"
#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace Quellora::app {

HeadlessRun::HeadlessRun(CommandLine options) : options_(std::move(options)) {}

// Defined here because the header only declares Engine, and unique_ptr needs the full type to
// delete it.
HeadlessRun::~HeadlessRun() = default;

bool HeadlessRun::SetUp() {
    engine::EngineOptions engineOptions;
    engineOptions.seed = RunSeed(options_);
    // A fresh folder per run: two runs with one seed must not share progress.
    keepData_ = !options_.dataDir.empty();
    if (keepData_) {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir, ec);
        dataFolder_ = options_.dataDir;
    } else {
        dataFolder_ = engine::Files::MakePrivateFolder("quellora-demo-" + std::to_string(engineOptions.seed) + "-");
    }
    // engine_ is still null here, so Frame() would answer Done and Finish() 1.
    if (dataFolder_.empty()) return false;
    engineOptions.persistentDataPath = dataFolder_;
    // Nobody keeps a throw-away run's save: it stays in memory, and the run's speed never waits on
    // the disk. A folder given to keep is kept whole (the tags of its tables, what its events sent).
    engineOptions.dataStorage = !options_.saving ? engine::DataStorage::Off
                                : keepData_      ? engine::DataStorage::Durable
                                                 : engine::DataStorage::Memory;
    engine_ = std::make_unique<engine::Engine>(engineOptions);
    // The recorder is a module of the engine, so it can begin only once the engine exists; it does
    // so before the first scene is loaded.
    if (!options_.recordFile.empty()) {
        content::ReplayHeader header = content::ReplayRecorder::HeaderNow("headless");
        header.level = "perfect";
        header.stages = options_.stages;
        engine_->module<content::ReplayRecorder>().Begin(std::move(header));
    }
    engine::Log::Info("Quellora: headless run with the scripted player (Ctrl-C stops it)");
    content::RegisterScenes(engine_->scenes());
    if (Settings::Current().onlineDataEnabled()) {
        // The play starts once the loading scene has handed over (Frame).
        engine::SceneManager::LoadScene(content::kLoadingSceneName);
        return true;
    }
    engine::SceneManager::LoadScene(content::kGameplaySceneName);
    content::LoadBuiltinTables();
    startPlay();
    return true;
}

// Called once per run: the flag set here keeps Frame() from adding a second director and bot.
void HeadlessRun::startPlay() {
    playStarted_ = true;
    auto* director = engine::GameObject::Create("Demo")->AddComponent<autoplay::DemoDirector>();
    director->stagesToPlay = options_.stages;
    engine::GameObject::Create("Autoplay")->AddComponent<autoplay::AutoplayBot>();
}

FrameStatus HeadlessRun::Frame() {
    // With a limit of 3, three calls step and the fourth is Done; a limit of 0 never steps, and a
    // negative one sets no limit.
    if (!engine_ || engine_->quitRequested() || (options_.frames >= 0 && frames_ >= options_.frames))
        return FrameStatus::Done;
    // The step is 1/60 s even with --fast, which only takes away the waiting between frames.
    engine_->Step(1.0f / 60);
    ++frames_;
    if (!playStarted_ && engine::SceneManager::GetActiveScene().name() == content::kGameplaySceneName) startPlay();
    return FrameStatus::Ran;
}

int HeadlessRun::Finish() {
    if (!engine_) return 1;
    // A run ended by the frame limit or a signal has not asked to quit yet.
    if (!engine_->quitRequested()) engine::Application::Quit();
    content::FlushServiceEvents(kQuitFlushSeconds);
    engine::Log::Info("Quellora: stopped after " + std::to_string(engine_->time().frameCount) + " frames");
    int status = 0;
    // A replay that cannot be written changes only the exit code; the cleanup below still runs.
    if (!options_.recordFile.empty() && !WriteReplay(*engine_, options_.recordFile)) status = 1;
    // The engine was given this folder for its data, so it goes before the folder is removed.
    engine_.reset();
    std::error_code ec;
    if (!keepData_) std::filesystem::remove_all(dataFolder_, ec);
    dataFolder_.clear();
    return status;
}

}  // namespace Quellora::app
