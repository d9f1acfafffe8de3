#include "content/Services.h"

#include <cctype>

#include "boot/CloudServicesHelper.h"
#include "boot/CrashReportingBootstrap.h"
#include "boot/GeoCountry.h"
#include "boot/PushNotificationHandler.h"
#include "data/Settings.h"
#include "data/TablesVersion.h"
#include "engine/core/Engine.h"
#include "engine/core/Threads.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/DesktopCloudKit.h"
#include "platform/DesktopDeviceInfo.h"
#include "platform/DesktopShareSheet.h"
#include "platform/DesktopSocialKit.h"
#include "platform/RandomHex.h"
#include "services/AdsManager.h"
#include "services/AnalyticManager.h"
#include "services/NewAdsManager.h"
#include "services/ServiceKits.h"
#ifdef __EMSCRIPTEN__
#include "content/browser/PageKits.h"
#endif

namespace Quellora::content {

namespace {

// The house network of the kits built last, for the window.
std::weak_ptr<platform::HouseAdNetwork>& houseAds() {
    // Being weak, this does not keep the network alive: once its last owner lets go, lock() gives
    // null instead of a dangling pointer.
    static std::weak_ptr<platform::HouseAdNetwork> network;
    return network;
}

// The remote-config address with the device's id, so the service can answer for the device's
// cohort; a plain web folder ignores the query.
std::string remoteConfigUrlFor(const std::string& url, const std::string& deviceId) {
    if (url.empty() || deviceId.empty()) return url;
    std::string escaped;
    for (unsigned char c : deviceId) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            escaped += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "device_id=" + escaped;
}

// The game's service, when an address is set: events wait in a durable outbox in the data
// folder and go in batches from its own thread, through the web client.
std::shared_ptr<platform::ServiceAnalytics> serviceAnalyticsFor(
    const std::string& url, const std::string& data, const ServiceKits& kits,
    const std::shared_ptr<platform::DesktopRemoteConfig>& remoteConfig) {
    if (url.empty()) return nullptr;
    // The outbox sends from a thread of its own.
    if (!engine::kThreadsAvailable) {
        engine::Log::Info("Analytics: this build has no threads; the events stay on the device");
        return nullptr;
    }
    // Its first request comes from the outbox's thread: the transport is opened here instead.
    kits.http->OpenTransport();
    platform::EventOutboxOptions options;
    options.folder = engine::Files::Combine(data, kEventOutboxFolder);
    // Weakly: the kits end the outbox before the client, and a send after that is no send.
    std::weak_ptr<engine::HttpClient> http = kits.http;
    auto send = [http, url](const std::string& body, std::function<void(int)> done) {
        auto client = http.lock();
        if (!client) return done(0);
        // Answered on the web client's thread: the outbox waits on its own, even while the game quits.
        client->Post(
            url, body, "application/json",
            [done](const engine::HttpResponse& r) { done(r.error.empty() ? r.status : 0); }, 0, true);
    };
    platform::ServiceEventContext context;
    context.deviceId = kits.device ? kits.device->UniqueIdentifier() : "";
    context.sessionId = platform::RandomHex(32);
    // Both asked on the main thread, at each event: the tables are known at the hand-over, the
    // cohort from the service's last answer (a device keeps its cohort, active values or not).
    context.tablesVersion = [] { return TablesVersionInForce(); };
    std::weak_ptr<platform::DesktopRemoteConfig> remote = remoteConfig;
    context.cohort = [remote] {
        const auto config = remote.lock();
        return config ? config->FetchedString(kCohortKey) : std::string();
    };
    return std::make_shared<platform::ServiceAnalytics>(std::move(options), std::move(send), std::move(context));
}

ServiceKits BuildDesktopKits(const std::shared_ptr<engine::MainThreadQueue>& queue) {
    const Settings& settings = Settings::Current();
    const std::string& data = engine::Application::persistentDataPath();
    ServiceKits kits;
    kits.mainThread = queue;
    kits.http = std::make_shared<engine::HttpClient>(queue, settings.httpOptions());
    kits.cloudApp = std::make_shared<platform::DesktopCloudApp>(queue, data);
    kits.device = std::make_shared<platform::DesktopDeviceInfo>(data);
    auto remoteConfig = std::make_shared<platform::DesktopRemoteConfig>(
        *kits.http, platform::DesktopCloudOptions{
                        data, remoteConfigUrlFor(settings.remoteConfigUrl(), kits.device->UniqueIdentifier()),
                        settings.storageBaseUrl()});
    kits.remoteConfig = remoteConfig;
    kits.storage = std::make_shared<platform::DesktopCloudStorage>(*kits.http, settings.storageBaseUrl());
    kits.cloudAnalytics = std::make_shared<platform::DesktopCloudAnalytics>(data);
    auto push = std::make_shared<platform::DesktopPushMessaging>(data, engine::kThreadsAvailable ? nullptr : queue);
    // A device registers for messages with the cloud project; with no cloud address set there is none.
    if (!settings.remoteConfigUrl().empty()) push->Start();
    kits.push = push;
#ifdef __EMSCRIPTEN__
    kits.crashReporting = StartPageCrashReporting(data);
#else
    auto crash = std::make_shared<platform::DesktopCrashReporting>(data);
    crash->Start();
    kits.crashReporting = crash;
#endif
    kits.social = std::make_shared<platform::DesktopSocialKit>(queue, data);
    kits.attribution = std::make_shared<platform::DesktopAttributionKit>(data);
    kits.productAnalytics = std::make_shared<platform::DesktopProductAnalytics>(data);
#ifdef __EMSCRIPTEN__
    kits.shareSheet = MakePageShareSheet(data);
#else
    kits.shareSheet = std::make_shared<platform::DesktopShareSheet>(data);
#endif
    kits.serviceAnalytics = serviceAnalyticsFor(settings.analyticsUrl(), data, kits, remoteConfig);
    if (settings.houseAdsEnabled()) {
        platform::HouseAdOptions options = settings.houseAdOptions();
        // Fills and failures follow the run's seed, so a replay of the run sees the same ads.
        options.seed = engine::Engine::current().options().seed ^ 0x9e3779b9u;
        if (!options.seed) options.seed = 1;
        auto house = std::make_shared<platform::HouseAdNetwork>(options);
        // Ads wait while the game does (a window in the background, a stepped test).
        house->FollowEngineClock(engine::Engine::current());
        houseAds() = house;
        kits.ads = house;
    } else {
        houseAds().reset();
    }
    return kits;
}

}  // namespace

void InstallServiceKits() {
    const auto queue = engine::MainThreadQueue::Of(engine::Engine::current());
    const ServiceKits& current = ServiceKits::Current();
    // Kits count as a test's when they have no queue but do have http, ads or remote config. With
    // none of these, they count as not installed yet.
    const bool testKits = !current.mainThread && (current.http || current.ads || current.remoteConfig);
    // An equal queue means this engine already has its kits, so a repeated call changes nothing.
    if (!testKits && current.mainThread != queue) ServiceKits::Install(BuildDesktopKits(queue));
}

void BuildServices() {
    InstallServiceKits();

    // Made through Instance() so later askers find them without a search.
    CrashReportingBootstrap::Instance();
    CloudServicesHelper::Instance();
    AnalyticManager::Instance();
    AdsManager::Instance();
    PushNotificationHandler::Instance();
    GeoCountry::Instance();
}

bool FlushServiceEvents(double seconds) {
    const auto& service = ServiceKits::Current().serviceAnalytics;
    return !service || service->outbox().Flush(seconds);
}

platform::HouseAdNetwork* HouseAds() {
    const ServiceKits& kits = ServiceKits::Current();
    auto house = houseAds().lock();
    // A network that is still alive but no longer the installed one gives null. The pointer
    // carries no ownership, so ask again instead of storing it.
    return house && kits.ads == house ? house.get() : nullptr;
}

}  // namespace Quellora::content
