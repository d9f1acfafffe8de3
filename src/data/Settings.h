#pragma once
// Operator settings from resources/settings.json: service addresses, keys and
// switches. A value that is missing reads as empty (or the given fallback) and
// switches off the feature it serves; nothing secret is compiled in.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/web/HttpClient.h"
#include "platform/HouseAdNetwork.h"

namespace Quellora {

class Settings {
public:
    Settings() = default;

    // Reads a JSON object of plain values. Bad text gives an empty set and an error line.
    static Settings Parse(const std::string& jsonText, const std::string& sourceName = "settings.json");
    // The built-in settings (read once), or what SetCurrent installed.
    static const Settings& Current();
    // These settings with every value of `over` laid on top (an operator's file over the built-in one).
    Settings WithOverrides(const Settings& over) const;
    // Reads an operator's settings file and lays it over the built-in settings; false (and one
    // error line) when the file cannot be read or is not a JSON object.
    static bool InstallFile(const std::string& path);
    // Installs other settings (tests, a command-line file); nullopt goes back to the built-in ones.
    // Earlier values stay readable: callers may hold references into them.
    static void SetCurrent(std::optional<Settings> settings);

    // A text value; empty when missing or not text.
    const std::string& GetString(const std::string& key) const;
    bool GetBool(const std::string& key, bool fallback = false) const;
    double GetNumber(const std::string& key, double fallback = 0) const;
    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    // The values whose keys start with `prefix`, as the JSON text of an object
    // (what Parse reads back).
    std::string ToJson(const std::string& prefix) const;

    // Named values read across the game.
    const std::string& storeBaseUrl() const { return GetString("store_base_url"); }
    // The store's page of the app: "store_base_url" + "/store/apps/details?id=" + the identifier;
    // empty when no store address is set. The rating prompt opens it, the share button sends it.
    std::string storeDetailsUrl(const std::string& appId) const;
    const std::string& remoteConfigUrl() const { return GetString("remote_config_url"); }
    const std::string& storageBaseUrl() const { return GetString("storage_base_url"); }
    const std::string& geolocationUrl() const { return GetString("geolocation_url"); }
    // Where the game's own service takes its events (POST, batches of JSON); empty: they stay here.
    const std::string& analyticsUrl() const { return GetString("analytics_url"); }
    const std::string& attributionKey() const { return GetString("attribution_key"); }
    bool onlineDataEnabled() const { return GetBool("online_data_enabled", false); }
    // The desktop's own house ads instead of the stand-in (off by default).
    bool houseAdsEnabled() const { return GetBool("house_ads_enabled", false); }
    // Rates, latency and durations of the house ads; a missing value keeps the network's default.
    platform::HouseAdOptions houseAdOptions() const;
    // "ads_test_device_ids": identifiers separated by commas (spaces ignored).
    std::vector<std::string> adTestDeviceIds() const;
    // Timeouts of the web client.
    engine::HttpOptions httpOptions() const;

private:
    // The values of a JSON object already parsed.
    static Settings FromObject(const nlohmann::json& doc, const std::string& sourceName);

    struct Value {
        enum class Kind { Text, Flag, Number } kind = Kind::Text;
        std::string text;
        bool flag = false;
        double number = 0;
    };
    std::map<std::string, Value> values_;
};

}  // namespace Quellora
