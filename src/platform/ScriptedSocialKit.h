/*
 * Stores what each call was given in public lists that the test reads afterwards. Only the social
 * kit has work left open: Init callbacks wait for FinishInit(), and a link share waits until the
 * test calls its `done`. The attribution and product analytics kits just record.
 */
#pragma once
// The social, attribution and product-analytics kits for tests: they record
// every call; initialisation and link shares wait until the test finishes them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/SocialKit.h"

namespace platform {

class ScriptedSocialKit : public SocialKit {
public:
    struct AppEvent {
        std::string name;
        // Kept optional so that a test can tell an event without a value from one with the value
        // 0.
        std::optional<double> valueToSum;
        std::optional<ParameterMap> parameters;
    };
    struct LinkShare {
        std::string contentUrl, title, description, pictureUrl;
        std::function<void(const ShareLinkResult&)> done;
    };
    bool initialized = false;
    int initCalls = 0, activations = 0;
    std::vector<std::function<void()>> pendingInits;
    std::vector<AppEvent> events;
    // Nothing here calls a share's `done` or removes the entry; the test picks the entry and
    // passes the result it wants.
    std::vector<LinkShare> shares;

    bool IsInitialized() const override { return initialized; }
    // Waits for FinishInit() even when the kit is initialised already.
    void Init(std::function<void()> done) override {
        ++initCalls;
        pendingInits.push_back(std::move(done));
    }
    void FinishInit() {
        // Set before the callbacks run, so they see IsInitialized() true.
        initialized = true;
        // Taken out of the member first: a callback that calls Init() again then adds to the
        // emptied list, not to the one being walked, and waits for the next FinishInit().
        auto inits = std::move(pendingInits);
        pendingInits.clear();
        for (auto& f : inits)
            if (f) f();
    }
    void ActivateApp() override { ++activations; }
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const std::optional<ParameterMap>& parameters) override {
        events.push_back({name, valueToSum, parameters});
    }
    void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
                   const std::string& pictureUrl, std::function<void(const ShareLinkResult&)> done) override {
        shares.push_back({contentUrl, title, description, pictureUrl, std::move(done)});
    }
};

class ScriptedAttributionKit : public AttributionKit {
public:
    std::vector<std::string> calls;
    void SetDeveloperKey(const std::string& key) override { calls.push_back("SetDeveloperKey " + key); }
    void Init(const std::string& developerKey, const std::string& receiverName) override {
        calls.push_back("Init " + developerKey + " " + receiverName);
    }
};

class ScriptedProductAnalytics : public ProductAnalytics {
public:
    struct Custom {
        std::string name;
        std::optional<ParameterMap> parameters;
    };
    std::vector<Custom> events;
    void CustomEvent(const std::string& name, const std::optional<ParameterMap>& parameters) override {
        events.push_back({name, parameters});
    }
};

}  // namespace platform
