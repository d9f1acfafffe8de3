#pragma once
// Every analytics event of the game passes through LogEvent, which hands it to
// each back-end switched on: the cloud kit's event analytics, the social kit's
// app events and the engine's product analytics. The attribution kit is only
// started here; it receives no game events.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "frame/SingletonBehavior.h"
#include "platform/CloudKit.h"
#include "platform/DeviceInfo.h"
#include "platform/ServiceAnalytics.h"
#include "platform/SocialKit.h"

namespace Quellora {

using AnalyticValue = std::variant<int, float, std::string>;
// In insertion order.
using AnalyticParams = std::vector<std::pair<std::string, AnalyticValue>>;

struct AnalyticEvent {
    std::string name;
    AnalyticParams params;
    // False for an event logged without a parameter dictionary.
    bool hasParams = false;
};

class AnalyticManager : public CustomUtils::SingletonBehavior<AnalyticManager> {
public:
    static inline const std::string Event_level_up = "level_up";
    static inline const std::string Event_click_show_shop_dialog = "click_show_shop_dialog";
    static inline const std::string Event_show_shop_dialog = "show_shop_dialog";
    static inline const std::string Event_click_view_ad_buy_character = "click_view_ad_buy_character";
    static inline const std::string Event_show_ad_buy_character_start = "show_ad_buy_character_start";
    static inline const std::string Event_show_ad_buy_character_done = "show_ad_buy_character_done";
    static inline const std::string Event_Daily_Active_Device = "Daily_Active_Device";
    static inline const std::string Event_Time_Play = "Time_Play";
    static inline const std::string Event_BannerRequest = "";

    bool isUsingEngineAnalytics = true;
    bool isUsingCloudAnalytics = false;
    bool isUsingSocialEvents = false;
    bool isUsingAttribution = false;
    // The scene object the attribution kit sends its callbacks to.
    std::string attributionReceiverName = "AnalyticManager";

    // The back-ends, taken from the installed kits when the manager is made; an
    // empty one is skipped even when its switch is on.
    std::shared_ptr<platform::CloudAnalytics> cloudAnalytics;
    std::shared_ptr<platform::SocialKit> social;
    std::shared_ptr<platform::AttributionKit> attribution;
    std::shared_ptr<platform::ProductAnalytics> productAnalytics;
    std::shared_ptr<platform::ServiceAnalytics> serviceAnalytics;

    // Where the device's identifier and model go when the manager is made (the profile, wired in content/).
    using DeviceIdentitySink = std::function<void(const std::string& id, const std::string& model)>;
    static inline DeviceIdentitySink deviceIdentitySink;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool pause) override;

    void Initialize();
    // Without parameters: the back-ends get no dictionary (the cloud one an empty array).
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const AnalyticParams& param);
    // What a funnel needs beside the table's events (names in data/FunnelEvents.h): to the
    // game's service only, so the other back-ends and the log see what they always saw.
    void LogFunnelEvent(const std::string& eventName, const AnalyticParams& param);

    // Every event logged in this run, oldest first.
    const std::vector<AnalyticEvent>& sentEvents() const { return sent_; }

private:
    void send(const AnalyticEvent& e);
    void startSocial();
    static constexpr size_t kSentKept = 4096;
    std::vector<AnalyticEvent> sent_;
};

// "name" or "name {key=value, ...}" as written to the log.
std::string DescribeEvent(const AnalyticEvent& e);

}  // namespace Quellora
