#include "boot/LoadingScene.h"

#include "boot/TableDownloadCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/CSVManager.h"
#include "data/GamePlayTestingConfig.h"
#include "data/StageDataHelper.h"
#include "data/TablesVersion.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"
#include "engine/time/Time.h"
#include "engine/web/MainThreadQueue.h"
#include "engine/web/OffFrameJobs.h"
#include "frame/AnimationHelper.h"
#include "services/ServiceKits.h"

namespace Quellora {

namespace {

// A held load reports this when it is ready.
constexpr float kReadyProgress = 0.9f;
// The scene load starts only after this long on the loading screen.
constexpr float kStartLoadAfter = 0.5f;

// Lines of a downloaded table looked at in one step of its check.
constexpr size_t kLinesPerCheckStep = 256;

// The line at `pos`, as the file reader splits lines: at "\n", "\r" or "\r\n".
std::string nextLine(const std::string& text, size_t& pos) {
    const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    std::string line = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size()) pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    return line;
}

// A local copy to read: there, and no larger than its kind can be (an older version
// kept whatever it was sent).
bool usableLocalCopy(const std::string& path, const char* file, long long maxBytes) {
    if (!engine::Files::Exists(path)) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size <= static_cast<uintmax_t>(maxBytes)) return !ec;
    engine::Log::Error("Loading: " + std::string(file) + " is larger than the " + std::to_string(maxBytes) +
                       " bytes it may take; it is not read");
    return false;
}

// From the local copy, or the built-in table when there is none or it holds no row.
// Whether the local copy is what was read.
template <class Helper, class Owner, class Rows>
bool loadTable(Helper* helper, Rows Owner::*rows, const std::string& path, const char* file, const char* what) {
    const bool local = usableLocalCopy(path, file, LoadingScene::kMaxTableBytes);
    helper->LoadData(local ? path : "");
    if (local && (helper->*rows).empty()) {
        engine::Log::Error("Loading: " + std::string(file) + " holds no " + what + "; the built-in table is used");
        helper->LoadData("");
        return false;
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

OnlineDownload::Check LoadingScene::UsableDownloadCheck(const std::string& objectPath, const std::string& path) {
    if (objectPath == kTestingConfigObject) {
        return [path]() -> std::optional<bool> {
            const auto text = engine::Files::ReadAllText(path);
            return text && GamePlayTestingConfig::Decode(*text) != nullptr;
        };
    }
    // The file read in the first step (a table is small), then split and parsed a few hundred
    // lines a step under the header until one makes a row.
    struct State {
        std::optional<std::string> text;
        size_t pos = 0;
        std::optional<std::string> header;
    };
    auto s = std::make_shared<State>();
    return [objectPath, path, s]() -> std::optional<bool> {
        if (objectPath != kStageObject && objectPath != kVirusObject) return false;
        if (!s->text) {
            s->text = engine::Files::ReadAllText(path);
            if (!s->text) return false;
            // A UTF-8 byte-order mark is not part of the first line.
            if (s->text->rfind("\xEF\xBB\xBF", 0) == 0) s->pos = 3;
            return std::nullopt;
        }
        std::vector<std::string> piece;
        if (s->header) piece.push_back(*s->header);
        for (size_t taken = 0; taken < kLinesPerCheckStep && s->pos < s->text->size(); ++taken) {
            std::string line = nextLine(*s->text, s->pos);
            if (!s->header) {
                if (CSVManager::IsBlankLine(CSVManager::CleanLine(line))) continue;
                s->header = line;
            }
            piece.push_back(std::move(line));
        }
        const bool rows =
            piece.size() > 1 && (objectPath == kStageObject ? !StageDataHelper::ParseLines(piece).empty()
                                                            : !VirusDataHelper::ParseLines(piece).empty());
        if (rows) return true;
        if (s->pos >= s->text->size()) return false;
        return std::nullopt;
    };
}

std::string LoadingScene::WhyDownloadRefused(size_t index, const std::vector<std::optional<std::string>>& staged,
                                             const std::string& dataFolder) {
    static constexpr const char* objects[] = {kStageObject, kVirusObject, kTestingConfigObject};
    static constexpr const char* files[] = {kStageFile, kVirusFile, kTestingConfigFile};
    // Each other table as it will be read: the download beside it, else the local copy, else built in.
    std::optional<std::string> paths[3];
    for (size_t k = 0; k < 3; ++k) {
        if (k < staged.size() && staged[k]) {
            paths[k] = staged[k];
        } else if (const std::string local = engine::Files::Combine(dataFolder, files[k]);
                   engine::Files::Exists(local)) {
            paths[k] = local;
        }
    }
    if (index >= 3 || !paths[index]) return "";
    const OnlineTable which[] = {OnlineTable::Stages, OnlineTable::Viruses, OnlineTable::Config};
    const std::string why =
        WhyTableRefused(which[index], *paths[index], {paths[0], paths[1], paths[2]}, objects[index]);
    return why.empty() ? "" : "refused: " + why;
}

void LoadingScene::logDownload(const std::string& object, const OnlineDownloadResult& r) {
    if (r.replaced) {
        engine::Log::Info("OnlineConfig: File downloaded.");
    } else if (r.notModified) {
        engine::Log::Info("OnlineConfig: " + object + " is unchanged; the local copy stays");
    } else if (r.unusable) {
        engine::Log::Error("OnlineConfig: " + object + " " + engine::EscapeForLog(r.why) + "; the earlier copy stays");
    } else {
        engine::Log::Info("OnlineConfig: " + object + " " + engine::EscapeForLog(r.why) + "; the earlier copy stays");
    }
}

void LoadingScene::Start() {
    if (SplashImage) SplashImage->alpha = 0;
    if (Loading) Loading->alpha = 0;
    // A kill during an earlier download leaves its pieces; whether online data is on now or not.
    {
        const std::string& data = engine::Application::persistentDataPath();
        int removed = 0;
        for (const char* file : {kStageFile, kVirusFile, kTestingConfigFile})
            removed += OnlineDownload::RemoveUnfinished(engine::Files::Combine(data, file));
        if (removed > 0)
            engine::Log::Info("Loading: removed " + std::to_string(removed) + " unfinished download file(s)");
    }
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
                    self->loadingShownAt_ = std::chrono::steady_clock::now();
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
        const auto shown =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - loadingShownAt_);
        engine::Log::Info("Loading: " + sceneToLoad + " activated after " + std::to_string(shown.count()) +
                          " ms on the loading screen");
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
    GamePlayTestingConfig* config = GamePlayTestingConfig::Instance();
    config->LoadData(usableLocalCopy(gameplay_testing_config_path, kTestingConfigFile, kMaxConfigBytes)
                         ? gameplay_testing_config_path
                         : "");
    const bool configLocal = !config->loadedFrom.empty();
    // Events name the tables they were played with, in the service's terms: what was read.
    TablesContent read;
    if (stageLocal) read.stages = engine::Files::ReadAllText(stage_data_path);
    if (virusLocal) read.viruses = engine::Files::ReadAllText(virus_data_path);
    if (configLocal) read.config = engine::Files::ReadAllText(gameplay_testing_config_path);
    SetTablesVersionInForce(TablesVersion(read));
    engine::Log::Info(std::string("Loading: tables read from ") + (stageLocal ? kStageFile : "built-in stage_data") +
                      ", " + (virusLocal ? kVirusFile : "built-in virus_data") + ", " +
                      (configLocal ? kTestingConfigFile : "built-in gameplay_testing_config"));
}

void LoadingScene::downloadOnlineData() {
    startDownloads({{kStageObject, stage_data_path},
                    {kVirusObject, virus_data_path},
                    {kTestingConfigObject, gameplay_testing_config_path}});
}

void LoadingScene::downloadFromCloudStorage(const std::string& cloud_url, const std::string& saved_file_name) {
    startDownloads({{cloud_url, saved_file_name}});
}

void LoadingScene::startDownloads(const std::vector<std::pair<std::string, std::string>>& objectsAndPaths) {
    for (const auto& [object, path] : objectsAndPaths) engine::Log::Info("OnlineConfig: " + object);
    std::shared_ptr<platform::CloudStorage> kit = storage ? storage : ServiceKits::Current().storage;
    if (!kit) {
        for (const auto& [object, path] : objectsAndPaths)
            engine::Log::Info("OnlineConfig: no cloud storage; " + object + " stays as it was");
        return;
    }
    std::vector<OnlineDownload::Request> requests;
    // Where each stands among the three tables.
    std::vector<size_t> places;
    std::vector<std::string> objects;
    for (const auto& objectAndPath : objectsAndPaths) {
        const std::string& object = objectAndPath.first;
        OnlineDownload::Request request;
        request.objectPath = object;
        request.localPath = objectAndPath.second;
        request.maxBytes = object == kTestingConfigObject ? kMaxConfigBytes : kMaxTableBytes;
        request.conditional = true;
        request.check = [object](const std::string& staging) -> OnlineDownload::Check {
            return [usable = UsableDownloadCheck(object, staging)]() -> std::optional<OnlineDownload::Verdict> {
                auto verdict = usable();
                if (verdict && !verdict->pass) verdict->reason = "holds no usable table";
                return verdict;
            };
        };
        requests.push_back(std::move(request));
        places.push_back(object == kStageObject ? 0 : object == kVirusObject ? 1 : 2);
        objects.push_back(object);
    }
    auto& jobs = engine::Engine::current().module<engine::OffFrameJobs>();
    // Tables read together are judged together, as they will be read, whatever order they came in.
    // Nothing of this scene is held: a download that ends after it still puts its file in place.
    OnlineDownload::StartSet(
        *kit, jobs, std::move(requests),
        [places, data = engine::Application::persistentDataPath()](
            size_t index, const std::vector<std::optional<std::string>>& staged) {
            std::vector<std::optional<std::string>> set(3);
            for (size_t k = 0; k < staged.size(); ++k) set[places[k]] = staged[k];
            return WhyDownloadRefused(places[index], set, data);
        },
        [objects](size_t index, const OnlineDownloadResult& r) { logDownload(objects[index], r); });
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
