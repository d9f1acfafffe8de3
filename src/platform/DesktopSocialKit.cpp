/*
 * Stands in for three online kits by appending each call as a JSON object to a file of the kit's
 * own. Callbacks are never called from inside the method that takes them: they are posted to the
 * main thread's queue. The attribution kit records nothing until it has been given a key in two
 * places.
 */
#include "platform/DesktopSocialKit.h"

#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace platform {

namespace {
nlohmann::json paramsOrNull(const std::optional<ParameterMap>& parameters) {
    // Absent parameters become an explicit null, so "params" is present in each line and differs
    // from an empty map.
    return parameters ? ToJson(*parameters) : nlohmann::json(nullptr);
}
}  // namespace

DesktopSocialKit::DesktopSocialKit(std::shared_ptr<engine::MainThreadQueue> mainThread, const std::string& dataFolder)
    : mainThread_(std::move(mainThread)), file_(engine::Files::Combine(dataFolder, kFileName)) {}

void DesktopSocialKit::Init(std::function<void()> done) {
    initialized_ = true;
    // The flag is set before the post, so `done` already finds IsInitialized() true.
    if (done) mainThread_->Post(std::move(done));
}

void DesktopSocialKit::ActivateApp() { file_.Append({{"event", "activate_app"}}); }

void DesktopSocialKit::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                   const std::optional<ParameterMap>& parameters) {
    file_.Append({{"event", name},
                  {"value_to_sum", valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json(nullptr)},
                  {"params", paramsOrNull(parameters)}});
}

void DesktopSocialKit::ShareLink(const std::string& contentUrl, const std::string& title,
                                 const std::string& description, const std::string& pictureUrl,
                                 std::function<void(const ShareLinkResult&)> done) {
    const bool written = file_.Append({{"event", "share_link"},
                                       {"content_url", contentUrl},
                                       {"title", title},
                                       {"description", description},
                                       {"picture_url", pictureUrl}});
    ShareLinkResult result;
    // An error is set only when the line could not be appended; otherwise the result keeps its
    // defaults.
    if (!written) result.error = "the share could not be recorded";
    // The result is captured by value because this call has returned by the time the queue runs
    // it.
    if (done) mainThread_->Post([done = std::move(done), result] { done(result); });
}

DesktopAttributionKit::DesktopAttributionKit(const std::string& dataFolder)
    : file_(engine::Files::Combine(dataFolder, kFileName)) {}

// Only whether a key was given is kept; an empty key takes back an earlier one.
void DesktopAttributionKit::SetDeveloperKey(const std::string& key) { hasKey_ = !key.empty(); }

void DesktopAttributionKit::Init(const std::string& developerKey, const std::string& receiverName) {
    // Both keys must be non-empty, so SetDeveloperKey has to come before Init. If either is
    // lacking, nothing is written and started() stays as it was.
    if (developerKey.empty() || !hasKey_) {
        engine::Log::Info("Attribution: no developer key is set; not started");
        return;
    }
    started_ = true;
    file_.Append({{"event", "init"}, {"receiver", receiverName}, {"has_key", true}});
}

DesktopProductAnalytics::DesktopProductAnalytics(const std::string& dataFolder)
    : file_(engine::Files::Combine(dataFolder, kFileName)) {}

void DesktopProductAnalytics::CustomEvent(const std::string& name, const std::optional<ParameterMap>& parameters) {
    file_.Append({{"event", name}, {"params", paramsOrNull(parameters)}});
}

}  // namespace platform
