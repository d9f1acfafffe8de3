#pragma once
// The social, attribution and product-analytics kits on the desktop: each
// appends one JSON line an event to its own file in the data folder.
#include <atomic>
#include <memory>
#include <string>

#include "engine/web/MainThreadQueue.h"
#include "platform/JsonLinesFile.h"
#include "platform/SocialKit.h"

namespace platform {

// "social_events.jsonl". A link share has no network to go to on the desktop: it
// is recorded there and reported as done, with no post id.
class DesktopSocialKit : public SocialKit {
public:
    DesktopSocialKit(std::shared_ptr<engine::MainThreadQueue> mainThread, const std::string& dataFolder);
    bool IsInitialized() const override { return initialized_; }
    // Initialised at once; `done` follows on the main thread.
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const std::optional<ParameterMap>& parameters) override;
    void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
                   const std::string& pictureUrl, std::function<void(const ShareLinkResult&)> done) override;

    static constexpr const char* kFileName = "social_events.jsonl";

private:
    std::shared_ptr<engine::MainThreadQueue> mainThread_;
    JsonLinesFile file_;
    std::atomic<bool> initialized_{false};
};

// "attribution_events.jsonl". Without a key nothing starts. The key itself is an
// account secret: it is never written, only whether one was given.
class DesktopAttributionKit : public AttributionKit {
public:
    explicit DesktopAttributionKit(const std::string& dataFolder);
    void SetDeveloperKey(const std::string& key) override;
    void Init(const std::string& developerKey, const std::string& receiverName) override;
    bool started() const { return started_; }

    static constexpr const char* kFileName = "attribution_events.jsonl";

private:
    JsonLinesFile file_;
    bool hasKey_ = false;
    bool started_ = false;
};

// "engine_analytics.jsonl".
class DesktopProductAnalytics : public ProductAnalytics {
public:
    explicit DesktopProductAnalytics(const std::string& dataFolder);
    void CustomEvent(const std::string& name, const std::optional<ParameterMap>& parameters) override;

    static constexpr const char* kFileName = "engine_analytics.jsonl";

private:
    JsonLinesFile file_;
};

}  // namespace platform
