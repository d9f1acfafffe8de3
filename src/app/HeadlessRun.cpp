#include "app/HeadlessRun.h"

#include <filesystem>
#include <string>
#include <utility>

#include "autoplay/Autoplay.h"
#include "autoplay/DemoDirector.h"
#include "content/GameplayScene.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace Quellora::app {

HeadlessRun::HeadlessRun(CommandLine options) : options_(std::move(options)) {}

HeadlessRun::~HeadlessRun() = default;

bool HeadlessRun::SetUp() {
    engine::EngineOptions engineOptions;
    engineOptions.seed = RunSeed(options_);
    // A fresh folder per run: two runs with one seed must not share progress.
    dataFolder_ = engine::Files::MakePrivateFolder("quellora-demo-" + std::to_string(engineOptions.seed) + "-");
    if (dataFolder_.empty()) return false;
    engineOptions.persistentDataPath = dataFolder_;
    engine_ = std::make_unique<engine::Engine>(engineOptions);
    engine::Log::Info("Quellora: headless run with the scripted player (Ctrl-C stops it)");
    content::RegisterScenes(engine_->scenes());
    engine::SceneManager::LoadScene(content::kGameplaySceneName);
    content::LoadBuiltinTables();
    auto* director = engine::GameObject::Create("Demo")->AddComponent<autoplay::DemoDirector>();
    director->stagesToPlay = options_.stages;
    engine::GameObject::Create("Autoplay")->AddComponent<autoplay::AutoplayBot>();
    return true;
}

FrameStatus HeadlessRun::Frame() {
    if (!engine_ || engine_->quitRequested() || (options_.frames >= 0 && frames_ >= options_.frames))
        return FrameStatus::Done;
    engine_->Step(1.0f / 60);
    ++frames_;
    return FrameStatus::Ran;
}

int HeadlessRun::Finish() {
    if (!engine_) return 1;
    if (!engine_->quitRequested()) engine::Application::Quit();
    engine::Log::Info("Quellora: stopped after " + std::to_string(engine_->time().frameCount) + " frames");
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
    dataFolder_.clear();
    return 0;
}

}  // namespace Quellora::app
