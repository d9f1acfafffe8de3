/*
 * Sends game events to the installed analytics kits and starts the kits that need it. Awake takes
 * the kits from ServiceKits, so they must be installed before it runs; Start then calls Initialize
 * for those switched on. Both LogEvent forms build an AnalyticEvent for send(), which logs it,
 * records it in sent_, converts its parameters and passes them on. LogFunnelEvent goes around
 * send() and reaches serviceAnalytics alone.
 */
#include "services/AnalyticManager.h"

#include <memory>
#include <sstream>

#include "data/Settings.h"
#include "services/ServiceKits.h"

namespace Quellora {

namespace {
// Widens int to int64_t and float to double before they become a ParamValue; strings pass
// unchanged.
platform::ParamValue ToParam(const AnalyticValue& v) {
    struct Visit {
        platform::ParamValue operator()(int x) const { return int64_t{x}; }
        platform::ParamValue operator()(float x) const { return double{x}; }
        platform::ParamValue operator()(const std::string& x) const { return x; }
    };
    return std::visit(Visit{}, v);
}
}  // namespace

void AnalyticManager::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    const ServiceKits& kits = ServiceKits::Current();
    cloudAnalytics = kits.cloudAnalytics;
    social = kits.social;
    attribution = kits.attribution;
    productAnalytics = kits.productAnalytics;
    serviceAnalytics = kits.serviceAnalytics;
    // The identity is handed over here and nowhere else, so deviceIdentitySink has to be set
    // before Awake.
    if (kits.device && deviceIdentitySink) deviceIdentitySink(kits.device->UniqueIdentifier(), kits.device->Model());
}

void AnalyticManager::Start() { Initialize(); }

void AnalyticManager::Initialize() {
    if (isUsingCloudAnalytics && cloudAnalytics) cloudAnalytics->LogLogin();
    if (isUsingSocialEvents) startSocial();
    if (isUsingAttribution && attribution) {
        const std::string& key = Settings::Current().attributionKey();
        attribution->SetDeveloperKey(key);
        attribution->Init(key, attributionReceiverName);
    }
}

void AnalyticManager::startSocial() {
    if (!social) return;
    // A kit that is already up is activated directly; otherwise activation waits for Init to
    // complete.
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    // Weakly: a kit keeps its pending completion, and the completion must not keep the kit.
    social->Init([weak = std::weak_ptr(social)] {
        if (auto kit = weak.lock()) kit->ActivateApp();
    });
}

// Back in the foreground the social kit is started or reactivated, whatever the switches say.
void AnalyticManager::OnApplicationPause(bool pause) {
    if (!pause) startSocial();
}

void AnalyticManager::LogEvent(const std::string& eventName) { send(AnalyticEvent{eventName, {}, false}); }

// Counts as having parameters even when `param` is empty: send() then builds an empty map instead
// of leaving it at nullopt.
void AnalyticManager::LogEvent(const std::string& eventName, const AnalyticParams& param) {
    send(AnalyticEvent{eventName, param, true});
}

void AnalyticManager::LogFunnelEvent(const std::string& eventName, const AnalyticParams& param) {
    if (!serviceAnalytics) return;
    platform::ParameterMap params;
    for (const auto& [key, value] : param) params.emplace_back(key, ToParam(value));
    serviceAnalytics->Log(eventName, params);
}

void AnalyticManager::send(const AnalyticEvent& e) {
    engine::Log::Info("[Analytics] " + DescribeEvent(e));
    // Kept to the recent past: an endless session must not grow the record forever.
    if (sent_.size() >= kSentKept) sent_.erase(sent_.begin(), sent_.begin() + kSentKept / 2);
    // At 4096 records the oldest 2048 are dropped together, so this push makes 2049 and the costly
    // shift comes once per 2048 events.
    sent_.push_back(e);
    std::optional<platform::ParameterMap> params;
    if (e.hasParams) {
        params.emplace();
        for (const auto& [key, value] : e.params) params->emplace_back(key, ToParam(value));
    }
    if (isUsingCloudAnalytics && cloudAnalytics) {
        // The cloud kit takes each value as text, so the converted parameters are turned into
        // strings for it.
        std::vector<platform::AnalyticsParameter> list;
        if (params)
            for (const auto& [key, value] : *params) list.push_back({key, platform::ToText(value)});
        cloudAnalytics->LogEvent(e.name, list);
    }
    if (isUsingSocialEvents && social) social->LogAppEvent(e.name, std::nullopt, params);
    if (isUsingEngineAnalytics && productAnalytics) productAnalytics->CustomEvent(e.name, params);
    // No switch guards this one: it gets each event sent while the kit is present.
    if (serviceAnalytics) serviceAnalytics->Log(e.name, params);
}

std::string DescribeEvent(const AnalyticEvent& e) {
    std::ostringstream out;
    out << e.name;
    // Goes by the list and not by hasParams, so an event with an empty dictionary prints as its
    // bare name.
    if (!e.params.empty()) {
        out << " {";
        for (size_t i = 0; i < e.params.size(); ++i) {
            if (i) out << ", ";
            out << e.params[i].first << '=';
            std::visit([&](auto& v) { out << v; }, e.params[i].second);
        }
        out << '}';
    }
    return out.str();
}

}  // namespace Quellora
