#pragma once
// Connects the game to the cloud kit: makes sure its dependencies are usable,
// sets the remote-configuration defaults, fetches the remote values once per
// start and answers the game's remote-configuration questions.
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "engine/web/MainThreadQueue.h"
#include "frame/SingletonBehavior.h"
#include "platform/CloudKit.h"

namespace Quellora {

class CloudServicesHelper : public CustomUtils::SingletonBehavior<CloudServicesHelper> {
public:
    // False until the first remote fetch has finished, however it ended.
    std::atomic<bool> cloudInitialized{false};

    // The kit, taken from the installed kits when the helper is made.
    std::shared_ptr<platform::CloudApp> app;
    std::shared_ptr<platform::RemoteConfig> remoteConfig;

    // The remote-configuration keys the game reads and their defaults.
    static std::map<std::string, std::string> RemoteConfigDefaults();

    void Awake() override;
    void Start() override;

    // The remote value under `key`, or "error" when it cannot be had (main thread).
    std::string GetStringRemoteConfig(const std::string& key);

    void InitializeCloudAndStart();
    void InitializeCloudComponents();
    // Sets the defaults and starts the fetch; `finished` follows however the fetch ends.
    void initCloudService(std::function<void(bool success)> finished);

private:
    // Runs `fn` on the main thread while this helper lives (kit continuations may come from anywhere).
    std::function<void()> onMainThread(std::function<void(CloudServicesHelper&)> fn);
    std::shared_ptr<engine::MainThreadQueue> mainThread_;
};

}  // namespace Quellora
