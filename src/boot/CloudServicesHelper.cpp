/*
 * Fetches remote configuration values and answers lookups by key. Awake takes the kits and Start
 * the main-thread queue; then the dependencies are checked, repaired if needed, and the fetch
 * begins. Kit callbacks come back through the queue, the last one setting cloudInitialized, and
 * until then every lookup answers "error".
 */
#include "boot/CloudServicesHelper.h"

#include "data/GlobalConfigs.h"
#include "engine/io/LogEscape.h"
#include "services/ServiceKits.h"

namespace Quellora {

std::map<std::string, std::string> CloudServicesHelper::RemoteConfigDefaults() {
    return {{GlobalConfigs::remoteConfigBackgroundMusicKey, "default"}};
}

void CloudServicesHelper::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    app = ServiceKits::Current().cloudApp;
    remoteConfig = ServiceKits::Current().remoteConfig;
}

void CloudServicesHelper::Start() {
    // Has to come before the initialization: onMainThread copies this pointer into each callback
    // it builds, and the callback posts through that copy.
    mainThread_ = engine::MainThreadQueue::Of(engine::Engine::current());
    InitializeCloudAndStart();
}

std::function<void()> CloudServicesHelper::onMainThread(std::function<void(CloudServicesHelper&)> fn) {
    engine::Ref<CloudServicesHelper> self(this);
    // The callback owns a share of the queue, so it can still post after the helper is gone. The
    // helper itself is looked up only when the posted function runs, and `fn` is skipped if it no
    // longer exists.
    return [self, queue = mainThread_, fn = std::move(fn)] {
        queue->Post([self, fn] {
            if (CloudServicesHelper* me = self.get()) fn(*me);
        });
    };
}

void CloudServicesHelper::InitializeCloudAndStart() {
    // Without a cloud kit the game goes without remote values ("error" to every question).
    if (!app || !remoteConfig) return;
    if (app->CheckDependencies() == platform::DependencyStatus::Available) {
        InitializeCloudComponents();
        return;
    }
    app->FixDependenciesAsync(onMainThread([](CloudServicesHelper& me) {
        // The repair's callback carries no result, so the status is asked for again.
        const platform::DependencyStatus status = me.app->CheckDependencies();
        if (status == platform::DependencyStatus::Available) {
            me.InitializeCloudComponents();
        } else {
            engine::Log::Error(std::string("Could not resolve all cloud dependencies: ") + platform::ToString(status));
        }
    }));
}

void CloudServicesHelper::InitializeCloudComponents() {
    // Failed or cancelled fetches count as finished too: the defaults answer then.
    initCloudService(
        [done = onMainThread([](CloudServicesHelper& me) { me.cloudInitialized = true; })](bool) { done(); });
}

void CloudServicesHelper::initCloudService(std::function<void(bool)> finished) {
    // Set before the fetch starts, so the defaults are in place however soon it ends.
    remoteConfig->SetDefaults(RemoteConfigDefaults());
    // Expiration 0: every start asks the server afresh.
    remoteConfig->FetchAsync(0, std::move(finished));
}

std::string CloudServicesHelper::GetStringRemoteConfig(const std::string& key) {
    if (!remoteConfig) return "error";
    remoteConfig->Activate();
    if (!cloudInitialized) return "error";
    // An exception from the kit becomes the same "error" as a missing kit or an unfinished fetch;
    // callers cannot tell these apart.
    try {
        return remoteConfig->GetString(key);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("RemoteConfig - exception = ") + engine::EscapeForLog(e.what()));
        return "error";
    }
}

}  // namespace Quellora
