#pragma once
// The cloud kit on the desktop: remote configuration as a JSON document fetched
// over HTTP, storage objects downloaded from a base address, analytics and crash
// records as files in the data folder. An empty address keeps its service offline.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/HttpClient.h"
#include "engine/web/MainThreadQueue.h"
#include "platform/CloudKit.h"
#include "platform/JsonLinesFile.h"

namespace platform {

struct DesktopCloudOptions {
    // Where the kit keeps its files (the app's persistent data folder).
    std::string dataFolder;
    // A JSON object of key to value; empty: every fetch fails (offline).
    std::string remoteConfigUrl;
    // Object paths are appended to it; empty: every download fails (offline).
    std::string storageBaseUrl;
};

// The desktop's only dependency is a data folder it can write to.
class DesktopCloudApp : public CloudApp {
public:
    DesktopCloudApp(std::shared_ptr<engine::MainThreadQueue> mainThread, std::string dataFolder);
    DependencyStatus CheckDependencies() override;
    // Makes the folder; `done` follows on the main thread.
    void FixDependenciesAsync(std::function<void()> done) override;

private:
    std::shared_ptr<engine::MainThreadQueue> mainThread_;
    std::string dataFolder_;
};

class DesktopRemoteConfig : public RemoteConfig {
public:
    // The values fetched in an earlier run are read back from "remote_config.json".
    DesktopRemoteConfig(engine::HttpClient& http, DesktopCloudOptions options);
    void SetDefaults(const std::map<std::string, std::string>& defaults) override;
    void FetchAsync(double cacheExpirationSeconds, std::function<void(bool success)> done) override;
    bool Activate() override;
    std::string GetString(const std::string& key) override;
    // The last answer's value (of this run, or kept from an earlier one), active or not; empty
    // when it had none. What the service says of the device itself, such as its cohort.
    std::string FetchedString(const std::string& key);

    static constexpr const char* kFileName = "remote_config.json";
    // The values of an answer (or of the kept copy's "values"): strings as they are, other
    // values as their JSON text; none when it is no JSON object. `what` names it in a log line.
    static std::optional<std::map<std::string, std::string>> ParseValues(const std::string& text,
                                                                         const std::string& what);
    // An answer holds a handful of short values; a larger one is refused.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

private:
    void keep();

    engine::HttpClient& http_;
    DesktopCloudOptions options_;
    std::mutex mutex_;
    std::map<std::string, std::string> defaults_, fetched_, active_;
    bool activatedOnce_ = false;
    double fetchedAt_ = 0;  // seconds since the epoch of the last successful fetch; 0: none
    // Stops a completion from reaching a config that is gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class DesktopCloudStorage : public CloudStorage {
public:
    DesktopCloudStorage(engine::HttpClient& http, std::string storageBaseUrl);
    void DownloadToFile(const std::string& objectPath, const std::string& localFile,
                        std::function<void(const StorageResult&)> done, long long maxBytes = 0,
                        const std::string& ifNoneMatch = "") override;

    // The address of an object, its path segments escaped; empty when the path is not a plain relative one.
    static std::string ObjectUrl(const std::string& baseUrl, const std::string& objectPath);

private:
    engine::HttpClient& http_;
    std::string baseUrl_;
};

// One JSON line an event in "cloud_analytics.jsonl".
class DesktopCloudAnalytics : public CloudAnalytics {
public:
    explicit DesktopCloudAnalytics(const std::string& dataFolder);
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void LogLogin() override;

    static constexpr const char* kFileName = "cloud_analytics.jsonl";

private:
    JsonLinesFile file_;
};

// No push service reaches a desktop: the device gets a registration token once
// Start() runs, and messages handed to Deliver (a local tool, a test) are raised
// as if they had come in. Both are raised from the kit's own thread, or, given a
// main-thread queue (a build without threads), through it at the next frame.
class DesktopPushMessaging : public PushMessaging {
public:
    explicit DesktopPushMessaging(std::string dataFolder, std::shared_ptr<engine::MainThreadQueue> mainThread = {});
    ~DesktopPushMessaging() override;
    DesktopPushMessaging(const DesktopPushMessaging&) = delete;  // owns its threads
    DesktopPushMessaging& operator=(const DesktopPushMessaging&) = delete;

    void Start();
    void Deliver(PushMessage message);

private:
    void raiseLater(std::function<void()> fn);
    std::string dataFolder_;
    std::shared_ptr<engine::MainThreadQueue> mainThread_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

// Where a run keeps its "running" mark (the time it started, as text) until it ends cleanly.
struct RunMarker {
    std::function<std::optional<std::string>()> read;
    std::function<void(const std::string& text)> write;
    std::function<void()> remove;
};

// Crash reporting on the desktop: a run that ends without Stop() (a crash, a kill)
// is recorded in "crash_reports.jsonl" when the next run starts. The mark is a file in the
// data folder unless another place is given (the browser's: one that a closing page can
// still clear at once).
class DesktopCrashReporting : public CrashReporting {
public:
    explicit DesktopCrashReporting(std::string dataFolder, RunMarker marker = {});
    ~DesktopCrashReporting() override;
    DesktopCrashReporting(const DesktopCrashReporting&) = delete;  // owns the run marker
    DesktopCrashReporting& operator=(const DesktopCrashReporting&) = delete;

    void Start() override;
    bool started() const override { return started_; }
    // A clean end of the run (also done by the destructor).
    void Stop();
    bool previousRunCrashed() const { return previousRunCrashed_; }

    static constexpr const char* kFileName = "crash_reports.jsonl";

private:
    std::string dataFolder_;
    JsonLinesFile file_;
    RunMarker marker_;
    bool started_ = false;
    bool previousRunCrashed_ = false;
};

}  // namespace platform
