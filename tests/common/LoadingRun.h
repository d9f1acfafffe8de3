#pragma once
// The loading scene on a headless engine, started as the window starts it, and the
// storage it downloads through (scripted, or a real HTTP server on loopback).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "boot/LoadingScene.h"
#include "common/Frame.h"
#include "common/LoopbackServer.h"
#include "common/TempFolder.h"
#include "content/GameplayScene.h"
#include "content/LoadingContent.h"
#include "data/CSVManager.h"
#include "data/Settings.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/io/LogCapture.h"
#include "engine/io/Resources.h"
#include "platform/DesktopCloudKit.h"
#include "platform/ScriptedCloudKit.h"
#include "services/ServiceKits.h"

namespace loading_tests {

using namespace Quellora;
using testing_support::kFrame;
using testing_support::LoopbackServer;
using testing_support::TempFolder;

// The first lines of a built-in table: its header and `rows` records.
inline std::string HeadOf(const std::string& resource, int rows) {
    std::istringstream in(*engine::Resources::LoadText(resource));
    std::string out, line;
    for (int i = 0; i <= rows && std::getline(in, line); ++i) out += line + "\n";
    return out;
}

inline size_t BuiltinStageRows() {
    return StageDataHelper::ParseLines(CSVManager::SplitResourceText(*engine::Resources::LoadText("stage_data")))
        .size();
}
inline size_t BuiltinVirusRows() {
    return VirusDataHelper::ParseLines(CSVManager::SplitResourceText(*engine::Resources::LoadText("virus_data")))
        .size();
}

inline const std::string kConfigJson =
    R"({"droppingTypeRate":{"gravity_rate":7,"fade_in_duration_rate":3},"otherConfig":42})";

struct SettingsFor {
    explicit SettingsFor(const std::string& json) { Settings::SetCurrent(Settings::Parse(json)); }
    ~SettingsFor() { Settings::SetCurrent(std::nullopt); }
};

// A headless engine on one data folder (kept across "starts" of the game), the
// loading scene opened as the window opens it, and the kits it downloads through.
class LoadingRun {
public:
    LoadingRun(const TempFolder& dir, bool online, const std::string& storageUrl = "")
        : settings_(std::string(R"({"online_data_enabled": )") + (online ? "true" : "false") + "}") {
        engine::Log::SetEchoToStderr(false);
        engine::EngineOptions o;
        o.seed = 7;
        o.persistentDataPath = dir.file("data");
        o.temporaryCachePath = dir.file("cache");
        std::filesystem::create_directories(o.persistentDataPath);
        eng_ = std::make_unique<engine::Engine>(o);
        ServiceKits kits;
        kits.http = std::make_shared<engine::HttpClient>(engine::MainThreadQueue::Of(*eng_));
        if (storageUrl.empty()) {
            scripted = std::make_shared<platform::ScriptedCloudStorage>();
            kits.storage = scripted;
        } else {
            kits.storage = std::make_shared<platform::DesktopCloudStorage>(*kits.http, storageUrl);
        }
        scopedKits_.emplace(std::move(kits));
        content::RegisterScenes(eng_->scenes());
        engine::SceneManager::LoadScene(content::kLoadingSceneName);
        scene = engine::FindObjectOfType<LoadingScene>();
    }
    ~LoadingRun() {
        eng_.reset();
        scopedKits_.reset();
    }

    engine::Engine& eng() { return *eng_; }
    bool gameplayActive() { return engine::SceneManager::GetActiveScene().name() == content::kGameplaySceneName; }
    // Frames with a short real pause, so work on other threads (downloads) gets on; bounded.
    template <class Done>
    bool StepUntil(Done done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            eng_->Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    engine::LogCapture log;
    LoadingScene* scene = nullptr;
    std::shared_ptr<platform::ScriptedCloudStorage> scripted;

private:
    SettingsFor settings_;
    std::unique_ptr<engine::Engine> eng_;
    std::optional<ScopedServiceKits> scopedKits_;
};

inline std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Routes for the three storage objects, each answering the way a case asks.
enum class Answer { Table, NotFound, CutShort, NotATable };

inline void Serve(LoopbackServer& server, const std::string& object, const std::string& body, Answer answer) {
    server.http.Get("/bucket/" + object, [body, answer](const httplib::Request&, httplib::Response& res) {
        switch (answer) {
            case Answer::Table:
                res.set_content(body, "text/plain");
                break;
            case Answer::NotFound:
                res.status = 404;
                res.set_content("no such object", "text/plain");
                break;
            case Answer::NotATable:
                res.set_content("<html><body>Sign in to this network</body></html>", "text/html");
                break;
            case Answer::CutShort:
                // Announces the whole table, sends a few bytes, then drops the connection.
                res.set_content_provider(body.size() + 500, "text/plain",
                                         [body](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0) return false;
                                             sink.write(body.data(), 20);
                                             return true;
                                         });
                break;
        }
    });
}

}  // namespace loading_tests
