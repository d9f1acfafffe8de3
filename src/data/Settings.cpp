/*
 * Turns a JSON object into a flat map of text, flag and number values, and publishes one such map
 * as the set in force. Text and operator files both end in FromObject, which clamps the known
 * numbers, and the getters treat a value of the wrong kind as missing. The set in force is reached
 * through an atomic pointer into a list that only grows, so once it is set readers take no lock,
 * while installing goes through the mutex. An operator's file is laid over whatever set is current
 * at that moment.
 */
#include "data/Settings.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/io/BuiltinResources.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"

namespace Quellora {

namespace {
// GetString returns a reference, so its miss case needs a string that outlives the call.
const std::string kEmpty;
constexpr const char* kFileName = "settings.json";

// Every number the game reads from the settings, and what it may be.
struct NumberRange {
    const char* key;
    // Both bounds are allowed values; a number outside moves to the nearer one, so a fill rate of
    // 1.5 becomes 1.
    double low, high;
};
constexpr double kTenMinutes = 600;
// Only keys listed here are checked; any other number is stored as written. houseAdOptions and
// httpOptions do no checks of their own and rely on these rows.
constexpr NumberRange kNumberRanges[] = {
    {"house_ads_fill_rate", 0, 1},
    {"house_ads_failure_rate", 0, 1},
    {"house_ads_load_latency_seconds", 0, kTenMinutes},
    {"house_ads_interstitial_close_seconds", 0, kTenMinutes},
    {"house_ads_rewarded_video_seconds", 0, kTenMinutes},
    // A zero would mean "no limit" to curl: a second is the least.
    {"http_connect_timeout_seconds", 1, kTenMinutes},
    {"http_timeout_seconds", 1, kTenMinutes},
};

// Goes through the JSON writer for its short form: 0.5 reads "0.5", where std::to_string would
// give "0.500000".
std::string numberText(double v) {
    nlohmann::json j = v;
    return j.dump();
}

Settings loadBuiltin() {
    // The table ends with an entry whose file name is null.
    for (const engine::BuiltinResource* r = engine::kBuiltinResources; r->fileName; ++r)
        if (std::strcmp(r->fileName, kFileName) == 0) return Settings::Parse(std::string(r->data, r->size), kFileName);
    engine::Log::Error("Settings: the built-in file \"settings.json\" is missing; every optional service is off");
    return {};
}

// Installed settings are never freed, so references handed out stay valid.
struct Store {
    // Guards the list and the built-in pointer, and is held for every write to current.
    std::mutex mutex;
    // A deque, because push_back leaves the existing elements in place; a vector would move them
    // and break the pointers and references into it.
    std::deque<Settings> installed;
    // Null until a set is in force; Current() then falls back to the built-in one.
    std::atomic<const Settings*> current{nullptr};
    const Settings* builtin = nullptr;
};
Store& store() {
    // Built on the first call, which the language makes thread-safe, so it is ready even for a
    // static initialiser elsewhere.
    static Store s;
    return s;
}
}  // namespace

Settings Settings::Parse(const std::string& jsonText, const std::string& sourceName) {
    const nlohmann::json doc = engine::ParseJson(jsonText, sourceName);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Settings: \"" + engine::EscapeForLog(sourceName) +
                           "\" is not a JSON object; every optional service is off");
        return {};
    }
    return FromObject(doc, sourceName);
}

std::string Settings::ToJson(const std::string& prefix) const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, v] : values_) {
        // A key shorter than the prefix compares unequal, and an empty prefix lets every key
        // through.
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        if (v.kind == Value::Kind::Text)
            out[key] = v.text;
        else if (v.kind == Value::Kind::Flag)
            out[key] = v.flag;
        else
            out[key] = v.number;
    }
    // One compact line. Bytes that are not UTF-8 become the replacement character; the default
    // handler would throw.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Settings Settings::FromObject(const nlohmann::json& doc, const std::string& sourceName) {
    Settings out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Value v;
        const auto& j = it.value();
        if (j.is_string()) {
            v.kind = Value::Kind::Text;
            v.text = j.get<std::string>();
        } else if (j.is_boolean()) {
            v.kind = Value::Kind::Flag;
            v.flag = j.get<bool>();
        } else if (j.is_number()) {
            v.kind = Value::Kind::Number;
            v.number = j.get<double>();
            for (const NumberRange& r : kNumberRanges) {
                if (it.key() != r.key || (v.number >= r.low && v.number <= r.high)) continue;
                const double clamped = v.number < r.low ? r.low : r.high;
                engine::Log::Error("Settings: \"" + it.key() + "\" in \"" + engine::EscapeForLog(sourceName) +
                                   "\" is " + numberText(v.number) + ", outside " + numberText(r.low) + " to " +
                                   numberText(r.high) + "; " + numberText(clamped) + " is used");
                v.number = clamped;
            }
        } else if (j.is_null()) {
            // In an overlay a null therefore leaves the value underneath in place, while an empty
            // text replaces it.
            continue;  // same as missing
        } else {
            engine::Log::Error("Settings: \"" + engine::EscapeForLog(it.key()) + "\" in \"" +
                               engine::EscapeForLog(sourceName) + "\" is not a plain value; ignored");
            continue;
        }
        out.values_[it.key()] = std::move(v);
    }
    return out;
}

std::string Settings::storeDetailsUrl(const std::string& appId) const {
    std::string base = storeBaseUrl();
    if (base.empty()) return {};
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/store/apps/details?id=" + appId;
}

Settings Settings::WithOverrides(const Settings& over) const {
    Settings out = *this;
    // The kind is replaced with the value: a flag laid over a text makes GetString return empty
    // for that key.
    for (const auto& [key, value] : over.values_) out.values_[key] = value;
    return out;
}

bool Settings::InstallFile(const std::string& path) {
    const std::optional<std::string> read = engine::Files::ReadAllText(path);
    if (!read) {
        engine::Log::Error("Settings: cannot read \"" + engine::EscapeForLog(path) + "\"");
        return false;
    }
    // Parsed here and not through Parse, whose empty set for bad text looks the same as a valid
    // "{}" and could not be refused.
    const nlohmann::json doc = engine::ParseJson(*read, path);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Settings: \"" + engine::EscapeForLog(path) +
                           "\" is not a JSON object; the built-in settings stay");
        return false;
    }
    // Current() has released the mutex before SetCurrent takes it; the mutex is not recursive, so
    // neither may call the other while holding it.
    SetCurrent(Current().WithOverrides(FromObject(doc, path)));
    engine::Log::Info("Settings: \"" + engine::EscapeForLog(path) + "\" laid over the built-in settings");
    return true;
}

const Settings& Settings::Current() {
    Store& s = store();
    // The acquire pairs with the release stores, so a reader that sees the pointer also sees the
    // finished set.
    if (const Settings* c = s.current.load(std::memory_order_acquire)) return *c;
    std::lock_guard lock(s.mutex);
    if (!s.builtin) {
        // Loaded under the lock, so threads arriving together parse it once. loadBuiltin must not
        // call Current(), which would deadlock.
        s.installed.push_back(loadBuiltin());
        s.builtin = &s.installed.back();
    }
    // SetCurrent may have installed a set since the check above; that one is kept.
    if (!s.current.load()) s.current.store(s.builtin, std::memory_order_release);
    return *s.current.load();
}

void Settings::SetCurrent(std::optional<Settings> settings) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (settings) {
        s.installed.push_back(std::move(*settings));
        s.current.store(&s.installed.back(), std::memory_order_release);
    } else {
        s.current.store(s.builtin, std::memory_order_release);  // null: read again on next use
    }
}

// The reference points into this set, so it lasts as long as the set does: do not keep one taken
// from a temporary.
const std::string& Settings::GetString(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Value::Kind::Text ? it->second.text : kEmpty;
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Value::Kind::Flag ? it->second.flag : fallback;
}

// Kinds are not converted: a quoted "5" is text and gives the fallback.
double Settings::GetNumber(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Value::Kind::Number ? it->second.number : fallback;
}

platform::HouseAdOptions Settings::houseAdOptions() const {
    // Each default is passed as its own fallback, so a missing key leaves it unchanged.
    platform::HouseAdOptions o;
    // Each within its range already (kNumberRanges).
    o.fillRate = GetNumber("house_ads_fill_rate", o.fillRate);
    o.failureRate = GetNumber("house_ads_failure_rate", o.failureRate);
    o.loadLatencySeconds = GetNumber("house_ads_load_latency_seconds", o.loadLatencySeconds);
    o.interstitialCloseDelaySeconds =
        GetNumber("house_ads_interstitial_close_seconds", o.interstitialCloseDelaySeconds);
    o.rewardedVideoSeconds = GetNumber("house_ads_rewarded_video_seconds", o.rewardedVideoSeconds);
    return o;
}

std::vector<std::string> Settings::adTestDeviceIds() const {
    std::vector<std::string> ids;
    std::string current;
    // The added comma closes the last identifier, so the loop needs no step after it: "a, b,,c"
    // gives a, b and c.
    for (char c : GetString("ads_test_device_ids") + ",") {
        if (c == ',') {
            if (!current.empty()) ids.push_back(current);
            current.clear();
        } else if (c != ' ') {
            current += c;
        }
    }
    return ids;
}

engine::HttpOptions Settings::httpOptions() const {
    engine::HttpOptions o;
    // Within 1 s and 10 minutes already (kNumberRanges), so the milliseconds fit a long.
    o.connectTimeoutMs =
        static_cast<long>(GetNumber("http_connect_timeout_seconds", o.connectTimeoutMs / 1000.0) * 1000);
    // Seconds to milliseconds, 2.5 giving 2500; dividing the default by 1000.0 keeps its fraction.
    o.timeoutMs = static_cast<long>(GetNumber("http_timeout_seconds", o.timeoutMs / 1000.0) * 1000);
    return o;
}

}  // namespace Quellora
