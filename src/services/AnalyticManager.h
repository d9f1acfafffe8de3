#pragma once
// Every analytics event of the game passes through LogEvent.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "frame/SingletonBehavior.h"

namespace Quellora {

using AnalyticValue = std::variant<int, float, std::string>;
// In insertion order.
using AnalyticParams = std::vector<std::pair<std::string, AnalyticValue>>;

struct AnalyticEvent {
    std::string name;
    AnalyticParams params;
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

    void Awake() override;
    void LogEvent(const std::string& eventName, const AnalyticParams& param = {});

    // Events sent in this run, oldest first (what the engine back-end received).
    const std::vector<AnalyticEvent>& sentEvents() const { return sent_; }

private:
    std::vector<AnalyticEvent> sent_;
};

// "name" or "name {key=value, ...}" as written to the log.
std::string DescribeEvent(const AnalyticEvent& e);

}  // namespace Quellora
