// Quellora: starts the engine, opens the gameplay scene and runs until it quits.
// Until the game window lands, the desktop build runs the headless engine and
// lets the scripted player play the stages, reporting each result.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "content/Autoplay.h"
#include "content/GameplayScene.h"
#include "engine/core/Engine.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// Plays stage after stage as a player pressing "start" and "next stage" would.
class DemoDirector : public engine::Component {
public:
    int stagesToPlay = -1;  // < 0: no end
    void Update() override {
        using namespace Quellora;
        auto* gm = GameManager::Instance();
        auto* ui = UIManager::Instance();
        if (gm->GameManagerState == GameState::Ready || (waitingForResult_ && !ui->isShowingDialog && !playing())) {
            if (stagesToPlay == 0) {
                engine::Application::Quit();
                return;
            }
            if (stagesToPlay > 0) --stagesToPlay;
            engine::Log::Info("Demo: starting stage " + std::to_string(PlayerProfileHelper::Instance()->GetStageId()));
            gm->StartGame();
            ui->ShowGamePlay();
            waitingForResult_ = true;
            return;
        }
        if (waitingForResult_ && gm->GameManagerState == GameState::CompleteStage && ui->isShowingDialog) {
            Stage* stage = gm->stage.get();
            if (stage) {
                const bool won = stage->state == StageStatus::Win;
                engine::Log::Info("Demo: stage " +
                                  (won ? std::string("won with ") + std::to_string(stage->EarnStar) + " star(s)"
                                       : std::string("lost")) +
                                  ", score " + std::to_string(static_cast<int>(stage->score)));
            }
            while (ui->isShowingDialog) ui->CloseDialog();
        }
    }

private:
    bool playing() const {
        auto* gm = Quellora::GameManager::Instance();
        return gm->stage && gm->stage->state == Quellora::StageStatus::Playing;
    }
    bool waitingForResult_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = Quellora::app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const long frames = parsed.options->frames;
    const int stages = parsed.options->stages;
    const bool fast = parsed.options->fast;
    const uint32_t seed = parsed.options->seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // The scripted player's progress must not overwrite the player's own save.
    engine::EngineOptions options;
    options.seed = seed;
    options.persistentDataPath =
        (std::filesystem::temp_directory_path() / ("quellora-demo-" + std::to_string(seed))).string();
    engine::Engine engine(options);
    engine::Log::Info(
        "Quellora: no game window yet; running the headless engine with the scripted player (Ctrl-C stops it)");

    Quellora::content::RegisterScenes(engine.scenes());
    engine::SceneManager::LoadScene(Quellora::content::kGameplaySceneName);
    Quellora::content::LoadBuiltinTables();
    auto* director = engine::GameObject::Create("Demo")->AddComponent<DemoDirector>();
    director->stagesToPlay = stages;
    engine::GameObject::Create("Autoplay")->AddComponent<Quellora::content::AutoplayBot>();

    using clock = std::chrono::steady_clock;
    const float dt = 1.0f / 60;
    auto next = clock::now();
    for (long n = 0; !g_stop && !engine.quitRequested() && (frames < 0 || n < frames); ++n) {
        engine.Step(dt);
        if (!fast) {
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
