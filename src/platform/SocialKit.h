#pragma once
// The social kit (app events, link sharing), the attribution kit and the
// engine's product analytics.
#include <functional>
#include <optional>
#include <string>

#include "platform/Parameters.h"

namespace platform {

struct ShareLinkResult {
    bool cancelled = false;
    std::string error;
    std::string postId;
};

class SocialKit {
public:
    virtual ~SocialKit() = default;
    virtual bool IsInitialized() const = 0;
    // `done` follows once it is initialised.
    virtual void Init(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const std::optional<ParameterMap>& parameters) = 0;
    virtual void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
                           const std::string& pictureUrl, std::function<void(const ShareLinkResult&)> done) = 0;
};

class AttributionKit {
public:
    virtual ~AttributionKit() = default;
    virtual void SetDeveloperKey(const std::string& key) = 0;
    // `receiverName`: the scene object that gets the kit's callbacks.
    virtual void Init(const std::string& developerKey, const std::string& receiverName) = 0;
};

class ProductAnalytics {
public:
    virtual ~ProductAnalytics() = default;
    virtual void CustomEvent(const std::string& name, const std::optional<ParameterMap>& parameters) = 0;
};

}  // namespace platform
