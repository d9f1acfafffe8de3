#pragma once
// The phone service kits the game's managers talk to. content/ builds them from
// the settings and installs them; tests install scripted ones. A kit left empty
// is a service the game goes without (it plays on, offline).
#include <memory>

#include "engine/web/HttpClient.h"
#include "platform/AdNetwork.h"
#include "platform/CloudKit.h"
#include "platform/DeviceInfo.h"
#include "platform/ServiceAnalytics.h"
#include "platform/ShareSheet.h"
#include "platform/SocialKit.h"

namespace Quellora {

struct ServiceKits {
    // The engine the kits were built for; once it is gone they read as none.
    // Empty: they serve any engine (kits a test made).
    std::shared_ptr<engine::MainThreadQueue> mainThread;
    std::shared_ptr<engine::HttpClient> http;
    std::shared_ptr<platform::AdNetwork> ads;
    std::shared_ptr<platform::CloudApp> cloudApp;
    std::shared_ptr<platform::RemoteConfig> remoteConfig;
    std::shared_ptr<platform::CloudStorage> storage;
    std::shared_ptr<platform::CloudAnalytics> cloudAnalytics;
    std::shared_ptr<platform::PushMessaging> push;
    std::shared_ptr<platform::CrashReporting> crashReporting;
    std::shared_ptr<platform::SocialKit> social;
    std::shared_ptr<platform::AttributionKit> attribution;
    std::shared_ptr<platform::ProductAnalytics> productAnalytics;
    std::shared_ptr<platform::DeviceInfo> device;
    std::shared_ptr<platform::ShareSheet> shareSheet;
    // The game's own service: every event, and the funnel's; empty, they go nowhere else.
    std::shared_ptr<platform::ServiceAnalytics> serviceAnalytics;

    // Main thread only. Managers read the kits when they start.
    static const ServiceKits& Current();
    static void Install(ServiceKits kits);
    // In a process made by fork: lets go of the parent's kits without ending them. Their
    // threads stayed in the parent, and ending them here would wait for those forever.
    static void ForgetAfterFork();
};

// Installs kits for a scope (a test) and puts the earlier ones back after it.
class ScopedServiceKits {
public:
    explicit ScopedServiceKits(ServiceKits kits) : previous_(ServiceKits::Current()) {
        ServiceKits::Install(std::move(kits));
    }
    ~ScopedServiceKits() { ServiceKits::Install(std::move(previous_)); }
    ScopedServiceKits(const ScopedServiceKits&) = delete;  // restores exactly once
    ScopedServiceKits& operator=(const ScopedServiceKits&) = delete;

private:
    ServiceKits previous_;
};

}  // namespace Quellora
