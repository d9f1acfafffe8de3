#pragma once
// The real gameplay scene on a headless engine with a fresh data folder and a
// seeded random source; tables and profile loaded, first frame run (main menu up).
#include <cstdint>
#include <memory>
#include <string>

#include "common/Frame.h"
#include "common/ScriptedTouch.h"
#include "common/TempFolder.h"
#include "content/GameplayScene.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "frame/TimerCounter.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace testing_support {

class GameplayWorld {
public:
    explicit GameplayWorld(uint32_t seed = 12345) {
        engine::Log::SetEchoToStderr(false);
        engine::EngineOptions o;
        o.seed = seed;
        o.persistentDataPath = dir_.file("data");
        o.temporaryCachePath = dir_.file("cache");
        eng_ = std::make_unique<engine::Engine>(o);
        Quellora::content::RegisterScenes(eng_->scenes());
        Quellora::content::LoadBuiltinTables();
        engine::SceneManager::LoadScene(Quellora::content::kGameplaySceneName);
        eng_->Step(kFrame);
    }

    engine::Engine& eng() { return *eng_; }
    // The run's own data folder (log lines that name files contain it).
    std::string dir() const { return dir_.path(); }
    Quellora::GameManager& gm() { return *Quellora::GameManager::Instance(); }
    Quellora::Stage& stage() { return *gm().stage; }
    Quellora::PlayerProfileHelper& profile() { return *Quellora::PlayerProfileHelper::Instance(); }

    void Step(int frames = 1) { eng_->Run(frames, kFrame); }
    void RunSeconds(float seconds) { eng_->RunFor(seconds, kFrame); }

    // Starts the numbered stage `id` as the start button does (stage, then HUD).
    void StartStage(int id) {
        profile().playerData->stage_id = id;
        gm().StartGame();
        Quellora::UIManager::Instance()->ShowGamePlay();
    }
    void StartEndless() {
        gm().StartGameEndlessMode();
        Quellora::UIManager::Instance()->ShowGamePlay();
    }

private:
    TempFolder dir_;  // outlives the engine that writes into it
    std::unique_ptr<engine::Engine> eng_;
};

}  // namespace testing_support
