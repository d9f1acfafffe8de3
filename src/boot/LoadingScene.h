#pragma once
// The first scene's controller: the splash fades in and out, the loading screen
// counts up while the gameplay scene loads with its activation held, and the
// stage, virus and testing tables are read once, from the downloaded copies when
// online data is on and they exist, else from the built-in ones.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/OnlineDownload.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/time/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "platform/CloudKit.h"

namespace Quellora {

class LoadingScene : public engine::Component {
public:
    // Shows the load as a percentage.
    engine::Ref<engine::ui::Label> loadingText;
    // The held load of the play; none until it starts.
    std::shared_ptr<engine::SceneLoadOperation> m_LoadLevelAsync;
    // Seconds the loading screen stays at least (the scene sets it).
    float m_DisplayTime = 1.0f;
    bool m_StartLoad = false;
    // Activation allowed, tables read.
    bool done = false;
    // Seconds on the loading screen so far.
    float m_Timer = 0;
    // The splash picture's and the loading screen's groups, faded by their opacity.
    engine::Ref<engine::ui::CanvasGroup> SplashImage;
    engine::Ref<engine::ui::CanvasGroup> Loading;
    // Seconds of each splash fade (the scene sets it).
    float fadeDuration = 0.4f;
    // The splash is gone and the loading screen up.
    bool isStartLoadingScene = false;
    // Download the online tables and prefer them.
    bool isUseOnlineData = false;
    // Full local paths of the downloaded tables; empty until online data computes them.
    std::string stage_data_path;
    std::string virus_data_path;
    std::string gameplay_testing_config_path;

    // The scene released when the loading screen is done.
    std::string sceneToLoad = "Gameplay";
    // Optional bar filled with the percentage.
    engine::Ref<engine::ui::Image> loadingBar;
    // Where the online tables come from; none: the installed kits' storage.
    std::shared_ptr<platform::CloudStorage> storage;

    // Storage objects and the local files they are kept in.
    static constexpr const char* kStageObject = "stage_data.csv";
    static constexpr const char* kVirusObject = "virus_data.csv";
    static constexpr const char* kTestingConfigObject = "gameplay_testing_config.json";
    static constexpr const char* kStageFile = "online_stage_data.csv";
    static constexpr const char* kVirusFile = "online_virus_data.csv";
    static constexpr const char* kTestingConfigFile = "gameplay_testing_config.json";
    // The tables are a few kilobytes, the testing configuration a line; a larger download or
    // local copy is not one of ours (and the configuration is parsed in one piece).
    static constexpr long long kMaxTableBytes = 1 << 20;
    static constexpr long long kMaxConfigBytes = 64 << 10;

    void Start() override;
    void Update() override;

    void downloadOnlineData();
    void downloadFromCloudStorage(const std::string& cloud_url, const std::string& saved_file_name);
    engine::Routine loadAsynchronously();

    // The loading text for a load progress: 0.9 (a held load that is ready) reads "100%".
    static std::string FormatProgress(float progress);
    // Whole percent of a progress, halves to the even neighbour.
    static int PercentOf(float progress);
    static int RoundHalfToEven(double value);

    // Whether a downloaded file holds a usable table of its kind (at least one row, or a
    // configuration object), worked out a bounded piece a call: a file that parses to
    // nothing must not replace a good one.
    static OnlineDownload::Check UsableDownloadCheck(const std::string& objectPath, const std::string& path);
    // The table checker's verdict on download `index` (0 stages, 1 viruses, 2 configuration)
    // beside the others as they will be read: `staged` where one came and passed, else the
    // local copy in `dataFolder`, else the built-in table. Empty when nothing above a note
    // was found; else one line naming the object.
    static std::string WhyDownloadRefused(size_t index, const std::vector<std::optional<std::string>>& staged,
                                          const std::string& dataFolder);

private:
    static void logDownload(const std::string& object, const OnlineDownloadResult& r);
    void startDownloads(const std::vector<std::pair<std::string, std::string>>& objectsAndPaths);
    void readTables();
    void showPercent(float progress);
    std::string shownText_;
    // When the loading screen came up, for the wall time it stayed (frame times are capped).
    std::chrono::steady_clock::time_point loadingShownAt_;
};

}  // namespace Quellora
