#pragma once
// The cloud kit for tests: answers as the test sets it, records what it was told,
// and holds completions until the test lets them go.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/CloudKit.h"

namespace platform {

class ScriptedCloudApp : public CloudApp {
public:
    DependencyStatus status = DependencyStatus::Available;
    // What the status becomes once a fix has run.
    DependencyStatus statusAfterFix = DependencyStatus::Available;
    std::vector<std::function<void()>> pendingFixes;

    DependencyStatus CheckDependencies() override { return status; }
    void FixDependenciesAsync(std::function<void()> done) override { pendingFixes.push_back(std::move(done)); }
    // Finishes the fixes started so far.
    void FinishFixes() {
        auto fixes = std::move(pendingFixes);
        pendingFixes.clear();
        status = statusAfterFix;
        for (auto& f : fixes) f();
    }
};

class ScriptedRemoteConfig : public RemoteConfig {
public:
    std::map<std::string, std::string> defaults, serverValues, active;
    std::vector<double> fetchExpirations;
    std::vector<std::function<void(bool)>> pendingFetches;
    int activations = 0;
    // Makes GetString throw, as a broken kit would.
    bool failReads = false;

    void SetDefaults(const std::map<std::string, std::string>& d) override { defaults = d; }
    void FetchAsync(double cacheExpirationSeconds, std::function<void(bool)> done) override {
        fetchExpirations.push_back(cacheExpirationSeconds);
        pendingFetches.push_back(std::move(done));
    }
    // Ends the fetches under way; a success makes serverValues the ones to activate.
    void FinishFetches(bool success) {
        auto fetches = std::move(pendingFetches);
        pendingFetches.clear();
        if (success) fetched_ = serverValues;
        for (auto& f : fetches)
            if (f) f(success);
    }
    bool Activate() override {
        ++activations;
        const bool changed = active != fetched_;
        active = fetched_;
        return changed;
    }
    std::string GetString(const std::string& key) override {
        if (failReads) throw RemoteConfigError("scripted read failure");
        if (auto it = active.find(key); it != active.end()) return it->second;
        if (auto it = defaults.find(key); it != defaults.end()) return it->second;
        return "";
    }

private:
    std::map<std::string, std::string> fetched_;
};

class ScriptedCloudStorage : public CloudStorage {
public:
    struct Download {
        std::string objectPath, localFile;
        std::function<void(const StorageResult&)> done;
        long long maxBytes = 0;
        std::string ifNoneMatch;
    };
    std::vector<Download> downloads;

    void DownloadToFile(const std::string& objectPath, const std::string& localFile,
                        std::function<void(const StorageResult&)> done, long long maxBytes = 0,
                        const std::string& ifNoneMatch = "") override {
        downloads.push_back({objectPath, localFile, std::move(done), maxBytes, ifNoneMatch});
    }
};

class ScriptedCloudAnalytics : public CloudAnalytics {
public:
    struct Logged {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    std::vector<Logged> events;
    int logins = 0;

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }
    void LogLogin() override { ++logins; }
};

// Raise TokenReceived / MessageReceived directly, from whichever thread the test likes.
class ScriptedPushMessaging : public PushMessaging {};

class ScriptedCrashReporting : public CrashReporting {
public:
    int starts = 0;
    void Start() override { ++starts; }
    bool started() const override { return starts > 0; }
};

}  // namespace platform
