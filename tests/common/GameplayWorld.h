#pragma once
// The real gameplay scene on a headless engine with a fresh data folder and a
// seeded random source; tables and profile loaded, first frame run (main menu up).
#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "ScriptedTouch.h"
#include "content/GameplayScene.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "frame/TimerCounter.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace testing_common {

class GameplayWorld {
public:
    explicit GameplayWorld(uint32_t seed = 12345) : dir_(FreshDir()) {
        engine::Log::SetEchoToStderr(false);
        engine::EngineOptions o;
        o.seed = seed;
        o.persistentDataPath = (dir_ / "data").string();
        o.temporaryCachePath = (dir_ / "cache").string();
        eng_ = std::make_unique<engine::Engine>(o);
        Quellora::content::RegisterScenes(eng_->scenes());
        Quellora::content::LoadBuiltinTables();
        engine::SceneManager::LoadScene(Quellora::content::kGameplaySceneName);
        eng_->Step(kFrame);
    }
    ~GameplayWorld() {
        eng_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    GameplayWorld(const GameplayWorld&) = delete;  // owns the engine and its folder
    GameplayWorld& operator=(const GameplayWorld&) = delete;

    engine::Engine& eng() { return *eng_; }
    // The run's own data folder (log lines that name files contain it).
    const std::filesystem::path& dir() const { return dir_; }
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
    static std::filesystem::path FreshDir() {
        static std::atomic<int> n{0};
        auto p = std::filesystem::temp_directory_path() /
                 ("quellora-content-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p;
    }
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> eng_;
};

}  // namespace testing_common
