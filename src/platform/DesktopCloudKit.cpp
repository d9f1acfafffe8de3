/*
 * Provides the cloud services on a desktop from a data folder and an HTTP client: remote values
 * and stored objects come over HTTP, analytics and crash records are appended to files, and push
 * events are raised inside the process. Remote values pass through stages: a fetch or the saved
 * file fills fetched_, Activate copies that to active_, and GetString looks in active_ before
 * defaults_. Requests that can be answered without the network still answer through the
 * main-thread queue, not inside the call. Crash detection rests on a marker that Start writes and
 * Stop removes.
 */
#include "platform/DesktopCloudKit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"
#include "platform/RandomHex.h"

namespace platform {

namespace {
// Wall-clock time rather than a steady clock, because the fetch time is saved and compared again
// in later runs.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The characters a URL may carry unescaped; ObjectUrl percent-encodes every other byte of a
// segment.
bool plainSegmentChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// ---- app

DesktopCloudApp::DesktopCloudApp(std::shared_ptr<engine::MainThreadQueue> mainThread, std::string dataFolder)
    : mainThread_(std::move(mainThread)), dataFolder_(std::move(dataFolder)) {}

// A folder that is not there counts as missing, one that is there but cannot be written to as
// disabled. The error code keeps the directory test from throwing.
DependencyStatus DesktopCloudApp::CheckDependencies() {
    std::error_code ec;
    if (dataFolder_.empty() || !std::filesystem::is_directory(dataFolder_, ec))
        return DependencyStatus::UnavailableMissing;
    return ::access(dataFolder_.c_str(), W_OK) == 0 ? DependencyStatus::Available
                                                    : DependencyStatus::UnavailableDisabled;
}

void DesktopCloudApp::FixDependenciesAsync(std::function<void()> done) {
    std::error_code ec;
    if (!dataFolder_.empty()) std::filesystem::create_directories(dataFolder_, ec);
    mainThread_->Post(std::move(done));
}

// ---- remote configuration

std::optional<std::map<std::string, std::string>> DesktopRemoteConfig::ParseValues(const std::string& text,
                                                                                   const std::string& what) {
    nlohmann::json doc = engine::ParseJson(text, what);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    // A document may keep its values under "entries", as the phone kit's own answers do.
    if (doc.contains("entries") && doc["entries"].is_object()) doc = doc["entries"];
    std::map<std::string, std::string> out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // A null is left out, so GetString falls back to the default for that key instead of
        // finding a value.
        if (it.value().is_null()) continue;
        // Strings are kept without their quotes and anything else as its JSON text: 5 becomes "5",
        // true becomes "true".
        out[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    }
    return out;
}

DesktopRemoteConfig::DesktopRemoteConfig(engine::HttpClient& http, DesktopCloudOptions options)
    : http_(http), options_(std::move(options)) {
    // The values saved by an earlier run go to fetched_ only, so GetString does not see them until
    // Activate is called.
    auto text = engine::Files::ReadAllText(engine::Files::Combine(options_.dataFolder, kFileName));
    if (!text) return;
    nlohmann::json doc = engine::ParseJson(*text, kFileName);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("values")) {
        engine::Log::Error(std::string("RemoteConfig: \"") + kFileName + "\" is unreadable; it is fetched afresh");
        return;
    }
    // Turned back into text so that saved values go through the same conversion as a server's
    // answer.
    if (auto values = ParseValues(doc["values"].dump(), kFileName)) fetched_ = std::move(*values);
    if (doc.contains("fetched_at") && doc["fetched_at"].is_number()) fetchedAt_ = doc["fetched_at"].get<double>();
}

void DesktopRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = defaults;
}

void DesktopRemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(bool)> done) {
    const bool cached = [&] {
        std::lock_guard lock(mutex_);
        // An expiry of 0 asks the server even when values are at hand. With 3600, values fetched
        // 1000 seconds ago are still fresh and no request is made.
        return cacheExpirationSeconds > 0 && fetchedAt_ > 0 && nowSeconds() - fetchedAt_ < cacheExpirationSeconds;
    }();
    std::weak_ptr<int> life = life_;
    if (cached || options_.remoteConfigUrl.empty()) {
        // Answered on a later frame all the same, as a real fetch would be.
        http_.mainThread()->Post([done = std::move(done), cached] {
            // Without an address and without fresh values this reports false.
            if (done) done(cached);
        });
        return;
    }
    http_.Get(
        options_.remoteConfigUrl,
        [this, life, done = std::move(done)](const engine::HttpResponse& r) {
            // Once the life token is gone the callback ends before it touches any member, and done
            // is not called.
            if (!life.lock()) return;
            std::optional<std::map<std::string, std::string>> values;
            if (r.ok()) values = ParseValues(r.body, "the remote-config answer");
            // A failed fetch leaves fetched_ and fetchedAt_ as they were, so the earlier values
            // stay usable and their age is not renewed.
            if (!values) {
                engine::Log::Error("RemoteConfig: fetch failed (" +
                                   (!r.error.empty() ? engine::EscapeForLog(r.error)
                                    : r.ok()         ? std::string("not a JSON object")
                                                     : "status " + std::to_string(r.status)) +
                                   ")");
            } else {
                // The lock ends with this block, before done is called, so done can go straight on
                // to Activate or GetString, which take the same mutex.
                std::lock_guard lock(mutex_);
                fetched_ = std::move(*values);
                fetchedAt_ = nowSeconds();
                keep();
            }
            if (done) done(values.has_value());
        },
        kMaxAnswerBytes);
}

// Called with mutex_ held, since it reads fetched_ and fetchedAt_. Every value is written as a
// string, so a key named "entries" is not mistaken for the wrapping object when the file is read
// back.
void DesktopRemoteConfig::keep() {
    nlohmann::json values = nlohmann::json::object();
    for (auto& [k, v] : fetched_) values[k] = v;
    const nlohmann::json doc = {{"values", values}, {"fetched_at", fetchedAt_}};
    engine::Files::WriteAllText(engine::Files::Combine(options_.dataFolder, kFileName), doc.dump(2) + "\n");
}

bool DesktopRemoteConfig::Activate() {
    std::lock_guard lock(mutex_);
    // The first call reports whether any values were fetched at all, later ones whether they
    // differ from the active ones. Two calls in a row after one successful, non-empty first fetch
    // give true, then false.
    const bool changed = !activatedOnce_ ? !fetched_.empty() : fetched_ != active_;
    activatedOnce_ = true;
    // Copied, not moved: FetchedString and the next comparison still need fetched_.
    active_ = fetched_;
    return changed;
}

std::string DesktopRemoteConfig::GetString(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A key that is active with an empty value still wins over its default.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return "";
}

// Looks at the fetched values whether or not they have been activated, and ignores the defaults.
std::string DesktopRemoteConfig::FetchedString(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = fetched_.find(key);
    return it == fetched_.end() ? "" : it->second;
}

// ---- storage

DesktopCloudStorage::DesktopCloudStorage(engine::HttpClient& http, std::string storageBaseUrl)
    : http_(http), baseUrl_(std::move(storageBaseUrl)) {}

// Escapes each segment by itself so that the slashes between them survive: "skins/red 1.png" ends
// as "skins/red%201.png". An empty result means the path was refused, which DownloadToFile relies
// on.
std::string DesktopCloudStorage::ObjectUrl(const std::string& baseUrl, const std::string& objectPath) {
    if (baseUrl.empty() || objectPath.empty() || objectPath.front() == '/') return "";
    std::string url = baseUrl;
    if (url.back() != '/') url += '/';
    size_t start = 0;
    // Equality is let in so that a trailing slash yields one last, empty segment, which is
    // refused: for "a/" the second round starts at 2, the path's length.
    while (start <= objectPath.size()) {
        const size_t end = std::min(objectPath.find('/', start), objectPath.size());
        const std::string segment = objectPath.substr(start, end - start);
        // A segment that would climb out of the storage folder is no object path.
        if (segment.empty() || segment == "." || segment == "..") return "";
        // Unsigned, so that a byte above 127 gives table indexes from 0 to 15 and not negative
        // ones: 0xC3 becomes "%C3".
        for (unsigned char c : segment) {
            if (plainSegmentChar(static_cast<char>(c))) {
                url += static_cast<char>(c);
            } else {
                static const char* hex = "0123456789ABCDEF";
                url += '%';
                url += hex[c >> 4];
                url += hex[c & 15];
            }
        }
        if (end == objectPath.size()) break;
        url += '/';
        start = end + 1;
    }
    return url;
}

void DesktopCloudStorage::DownloadToFile(const std::string& objectPath, const std::string& localFile,
                                         std::function<void(const StorageResult&)> done, long long maxBytes,
                                         const std::string& ifNoneMatch) {
    std::string path = localFile;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    const std::string url = ObjectUrl(baseUrl_, objectPath);
    if (url.empty() || path.empty()) {
        const std::string why = baseUrl_.empty() ? "no storage address is set" : "not a storage object or file";
        http_.mainThread()->Post([done = std::move(done), why] {
            if (done) done(StorageResult{false, false, why, false, {}});
        });
        return;
    }
    http_.DownloadToFile(
        url, path,
        [done = std::move(done)](const engine::DownloadResult& r) {
            // An unchanged object is reported with success false and notModified true, so a caller
            // has to look at both before treating the result as a failure. Cancellation is
            // recognised by the error text alone.
            if (done)
                done(StorageResult{r.ok() && !r.notModified, r.error == "cancelled", r.error, r.notModified, r.etag});
        },
        maxBytes, ifNoneMatch);
}

// ---- analytics

DesktopCloudAnalytics::DesktopCloudAnalytics(const std::string& dataFolder)
    : file_(engine::Files::Combine(dataFolder, kFileName)) {}

void DesktopCloudAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json params = nlohmann::json::array();
    // An array of name and value pairs keeps the parameters' order and any repeated names, which
    // an object keyed by name would not.
    for (const auto& p : parameters) params.push_back({{"name", p.name}, {"value", p.value}});
    file_.Append({{"event", name}, {"params", params}});
}

void DesktopCloudAnalytics::LogLogin() { LogEvent("login", {}); }

// ---- push messages

DesktopPushMessaging::DesktopPushMessaging(std::string dataFolder, std::shared_ptr<engine::MainThreadQueue> mainThread)
    : dataFolder_(std::move(dataFolder)), mainThread_(std::move(mainThread)) {}

// Waits for the raising threads, which use this object, before its members go. They are joined
// without the lock, because a handler that calls Deliver needs the mutex in raiseLater and would
// otherwise never finish.
DesktopPushMessaging::~DesktopPushMessaging() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

// With a queue, events are raised on the main thread. Without one each gets a thread of its own,
// so their order is not fixed, and the thread stays in the list until the destructor joins it.
void DesktopPushMessaging::raiseLater(std::function<void()> fn) {
    if (mainThread_) {
        mainThread_->Post(std::move(fn));
        return;
    }
    std::lock_guard lock(mutex_);
    threads_.emplace_back(std::move(fn));
}

void DesktopPushMessaging::Start() {
    raiseLater([this, token = RandomHex(64)] { TokenReceived.Raise(token); });
}

void DesktopPushMessaging::Deliver(PushMessage message) {
    raiseLater([this, message = std::move(message)] { MessageReceived.Raise(message); });
}

// ---- crash reporting

namespace {
constexpr const char* kRunMarker = "running.marker";
}

DesktopCrashReporting::DesktopCrashReporting(std::string dataFolder, RunMarker marker)
    : dataFolder_(std::move(dataFolder)),
      file_(engine::Files::Combine(dataFolder_, kFileName)),
      marker_(std::move(marker)) {
    // The marker functions are taken all together or not at all: if one is absent, all three are
    // replaced by the file-based ones.
    if (marker_.read && marker_.write && marker_.remove) return;
    const std::string path = engine::Files::Combine(dataFolder_, kRunMarker);
    marker_.read = [path]() -> std::optional<std::string> {
        if (!engine::Files::Exists(path)) return std::nullopt;
        // A marker that exists but cannot be read gives an empty text, not nullopt, so it still
        // counts as an unclean exit.
        return engine::Files::ReadAllText(path).value_or("");
    };
    marker_.write = [path](const std::string& text) { engine::Files::WriteAllText(path, text); };
    marker_.remove = [path] {
        // The error code form does not throw, which matters because Stop also runs from the
        // destructor.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    };
}

DesktopCrashReporting::~DesktopCrashReporting() { Stop(); }

void DesktopCrashReporting::Start() {
    if (started_) return;
    started_ = true;
    // Read before the new marker is written; the other way round every run would find its own
    // marker and report a crash. The text found is the earlier run's start in whole seconds, which
    // goes into the record.
    const std::optional<std::string> since = marker_.read();
    previousRunCrashed_ = since.has_value();
    if (previousRunCrashed_) file_.Append({{"event", "unclean_exit"}, {"run_started", *since}});
    marker_.write(std::to_string(static_cast<long long>(nowSeconds())));
}

void DesktopCrashReporting::Stop() {
    // Without a Start the marker is left alone, so one from an earlier run is still there for the
    // next Start to find.
    if (!started_) return;
    started_ = false;
    marker_.remove();
}

}  // namespace platform
