#include "boot/LoadingScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/CSVManager.h"
#include "data/GamePlayTestingConfig.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "engine/web/MainThreadQueue.h"
#include "frame/AnimationHelper.h"
#include "services/ServiceKits.h"

namespace Quellora {

namespace {

// A held load reports this when it is ready.
constexpr float kReadyProgress = 0.9f;
// The scene load starts only after this long on the loading screen.
constexpr float kStartLoadAfter = 0.5f;

// The download lands here first and replaces the local copy only once it reads as a table.
std::string stagingPathOf(const std::string& localPath) {
    const std::filesystem::path p(localPath);
    return (p.parent_path() / ("." + p.filename().string() + ".download")).string();
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// From the local copy, or the built-in table when there is none or it holds no row.
// Whether there was a local copy.
template <class Helper, class Owner, class Rows>
bool loadTable(Helper* helper, Rows Owner::*rows, const std::string& path, const char* file, const char* what) {
    const bool local = engine::Files::Exists(path);
    helper->LoadData(local ? path : "");
    if (local && (helper->*rows).empty()) {
        engine::Log::Error("Loading: " + std::string(file) + " holds no " + what + "; the built-in table is used");
        helper->LoadData("");
    }
    return local;
}

}  // namespace

int LoadingScene::RoundHalfToEven(double value) {
    const double down = std::floor(value);
    const double frac = value - down;
    double r = down;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(down, 2.0) != 0)) r = down + 1;
    return static_cast<int>(r);
}

int LoadingScene::PercentOf(float progress) {
    // A progress that is not a number shows nothing done rather than garbage.
    if (std::isnan(progress)) return 0;
    const double p = std::clamp(static_cast<double>(progress) / kReadyProgress, 0.0, 1.0);
    return RoundHalfToEven(p * 100);
}

std::string LoadingScene::FormatProgress(float progress) { return std::to_string(PercentOf(progress)) + "%"; }

bool LoadingScene::IsUsableDownload(const std::string& objectPath, const std::string& localPath) {
    if (objectPath == kTestingConfigObject) {
        const auto text = engine::Files::ReadAllText(localPath);
        return text && GamePlayTestingConfig::Decode(*text) != nullptr;
    }
    CSVManager reader;
    const auto& lines = reader.ImportTable(localPath, objectPath);
    if (!lines) return false;
    if (objectPath == kStageObject) return !StageDataHelper::ParseLines(*lines).empty();
    if (objectPath == kVirusObject) return !VirusDataHelper::ParseLines(*lines).empty();
    return false;
}

void LoadingScene::Start() {
    if (SplashImage) SplashImage->alpha = 0;
    if (Loading) Loading->alpha = 0;
    if (isUseOnlineData) {
        const std::string& data = engine::Application::persistentDataPath();
        stage_data_path = engine::Files::Combine(data, kStageFile);
        virus_data_path = engine::Files::Combine(data, kVirusFile);
        gameplay_testing_config_path = engine::Files::Combine(data, kTestingConfigFile);
        Invoke("downloadOnlineData", 0.1f, [this] { downloadOnlineData(); });
    } else {
        // The testing configuration loads its built-in copy by itself when it starts.
        StageDataHelper::Instance()->LoadData("");
        VirusDataHelper::Instance()->LoadData("");
    }
    engine::Log::Info("Loading: splash");

    engine::Ref<LoadingScene> self(this);
    CustomUtils::AnimationHelper::lerpMe(
        this, fadeDuration,
        [self](float t) {
            if (self && self->SplashImage)
                self->SplashImage->alpha = CustomUtils::AnimationHelper::lerpNoClamp(0, 1, t);
        },
        [self] {
            if (!self) return;
            CustomUtils::AnimationHelper::lerpMe(
                self.get(), self->fadeDuration,
                [self](float t) {
                    if (self && self->SplashImage)
                        self->SplashImage->alpha = CustomUtils::AnimationHelper::lerpNoClamp(1, 0, t);
                },
                [self] {
                    if (!self) return;
                    if (self->SplashImage) self->SplashImage->alpha = 0;
                    if (self->Loading) self->Loading->alpha = 1;
                    self->isStartLoadingScene = true;
                    engine::Log::Info("Loading: loading screen");
                });
        });
}

void LoadingScene::Update() {
    if (!isStartLoadingScene || done) return;
    m_Timer += engine::Time::deltaTime();
    if (m_Timer > kStartLoadAfter && !m_StartLoad) {
        m_StartLoad = true;
        StartRoutine(loadAsynchronously());
    }
    if (m_Timer > m_DisplayTime && m_LoadLevelAsync && m_LoadLevelAsync->progress() >= kReadyProgress) {
        done = true;
        showPercent(m_LoadLevelAsync->progress());
        if (isUseOnlineData) readTables();
        m_LoadLevelAsync->allowSceneActivation = true;
        engine::Log::Info("Loading: " + sceneToLoad + " activated after " +
                          std::to_string(static_cast<int>(std::lround(m_Timer * 1000))) + " ms on the loading screen");
    }
}

void LoadingScene::readTables() {
    // A local copy that reads as no table at all (damaged on disk, left by an older
    // version) must not leave the game without stages or viruses.
    const bool stageLocal =
        loadTable(StageDataHelper::Instance(), &StageDataHelper::listData, stage_data_path, kStageFile, "stage");
    const bool virusLocal =
        loadTable(VirusDataHelper::Instance(), &VirusDataHelper::listVirusData, virus_data_path, kVirusFile, "virus");
    // The configuration's loader falls back to its built-in copy by itself.
    const bool configLocal = engine::Files::Exists(gameplay_testing_config_path);
    GamePlayTestingConfig::Instance()->LoadData(configLocal ? gameplay_testing_config_path : "");
    engine::Log::Info(std::string("Loading: tables read from ") + (stageLocal ? kStageFile : "built-in stage_data") +
                      ", " + (virusLocal ? kVirusFile : "built-in virus_data") + ", " +
                      (configLocal ? kTestingConfigFile : "built-in gameplay_testing_config"));
}

void LoadingScene::downloadOnlineData() {
    downloadFromCloudStorage(kStageObject, stage_data_path);
    downloadFromCloudStorage(kVirusObject, virus_data_path);
    downloadFromCloudStorage(kTestingConfigObject, gameplay_testing_config_path);
}

void LoadingScene::downloadFromCloudStorage(const std::string& cloud_url, const std::string& saved_file_name) {
    engine::Log::Info("OnlineConfig: " + cloud_url);
    std::shared_ptr<platform::CloudStorage> kit = storage ? storage : ServiceKits::Current().storage;
    if (!kit) {
        engine::Log::Info("OnlineConfig: no cloud storage; " + cloud_url + " stays as it was");
        return;
    }
    const std::string staging = stagingPathOf(saved_file_name);
    const auto mainThread = engine::MainThreadQueue::Of(engine::Engine::current());
    // The completion holds nothing of this scene: a download that ends after the
    // scene is gone still puts its file in place, for the next start.
    kit->DownloadToFile(
        cloud_url, "file://" + staging,
        [mainThread, cloud_url, staging, saved_file_name](const platform::StorageResult& r) {
            // The file is read on the main thread, so it is put in place there (a kit may answer elsewhere).
            mainThread->Post([cloud_url, staging, saved_file_name, r] {
                if (!r.success || r.cancelled) {
                    removeQuietly(staging);
                    engine::Log::Info("OnlineConfig: " + cloud_url + " not downloaded (" + r.error +
                                      "); the earlier copy stays");
                    return;
                }
                if (!IsUsableDownload(cloud_url, staging)) {
                    removeQuietly(staging);
                    engine::Log::Error("OnlineConfig: " + cloud_url + " holds no usable table; the earlier copy stays");
                    return;
                }
                std::error_code ec;
                std::filesystem::rename(staging, saved_file_name, ec);
                if (ec) {
                    removeQuietly(staging);
                    engine::Log::Error("OnlineConfig: " + cloud_url + " could not be put in place: " + ec.message());
                    return;
                }
                engine::Log::Info("OnlineConfig: File downloaded.");
            });
        });
}

engine::Routine LoadingScene::loadAsynchronously() {
    m_LoadLevelAsync = engine::SceneManager::LoadSceneAsync(sceneToLoad);
    m_LoadLevelAsync->allowSceneActivation = false;
    while (!m_LoadLevelAsync->isDone()) {
        showPercent(m_LoadLevelAsync->progress());
        co_await engine::NextFrame{};
    }
}

void LoadingScene::showPercent(float progress) {
    const std::string text = FormatProgress(progress);
    if (loadingText) loadingText->text = text;
    if (loadingBar) loadingBar->setFillAmount(static_cast<float>(PercentOf(progress)) / 100);
    if (text == shownText_) return;
    shownText_ = text;
    engine::Log::Info("Loading: " + text);
}

}  // namespace Quellora
