#pragma once
// The cloud kit: dependency check, remote configuration, file storage, event
// analytics, push messages and crash reporting. Completions and events may come
// on any thread (the desktop kit delivers its completions on the main thread).
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};
const char* ToString(DependencyStatus status);

class CloudApp {
public:
    virtual ~CloudApp() = default;
    virtual DependencyStatus CheckDependencies() = 0;
    // Tries to make the dependencies usable; `done` follows whatever the outcome (check again then).
    virtual void FixDependenciesAsync(std::function<void()> done) = 0;
};

// Thrown by RemoteConfig::GetString when a value cannot be read.
class RemoteConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // Asks the server unless values fetched less than `cacheExpirationSeconds` ago are at hand.
    // `done(success)` follows in every case; fetched values take effect only at Activate.
    virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(bool success)> done) = 0;
    // Makes the last fetched values (of this run or an earlier one) the active ones;
    // true when that changed anything.
    virtual bool Activate() = 0;
    // The active value, else the default, else empty.
    virtual std::string GetString(const std::string& key) = 0;
};

struct StorageResult {
    bool success = false;
    bool cancelled = false;
    std::string error;
    // The object is still the one the request's ETag names: the file was left as it was.
    bool notModified = false;
    // The object's ETag, when the storage gave one.
    std::string etag;
};

class CloudStorage {
public:
    virtual ~CloudStorage() = default;
    // Downloads the object at `objectPath` to `localFile` (a path, or a "file://" address of one).
    // The file is replaced only by a whole object of at most `maxBytes` (0: the kit's own
    // limit); a failed download leaves it as it was. With `ifNoneMatch` (the ETag of the copy
    // at hand) an unchanged object is not brought again (StorageResult::notModified).
    virtual void DownloadToFile(const std::string& objectPath, const std::string& localFile,
                                std::function<void(const StorageResult&)> done, long long maxBytes = 0,
                                const std::string& ifNoneMatch = "") = 0;
};

struct AnalyticsParameter {
    std::string name, value;
};

class CloudAnalytics {
public:
    virtual ~CloudAnalytics() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    // The kit's predefined login event.
    virtual void LogLogin() = 0;
};

struct PushMessage {
    std::string from;
    std::string messageId;
    std::map<std::string, std::string> data;
};

class PushMessaging {
public:
    virtual ~PushMessaging() = default;
    // The device's registration token (a secret of the device: never log it).
    Event<const std::string&> TokenReceived;
    Event<const PushMessage&> MessageReceived;
};

class CrashReporting {
public:
    virtual ~CrashReporting() = default;
    virtual void Start() = 0;
    virtual bool started() const = 0;
};

}  // namespace platform
