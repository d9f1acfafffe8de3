/*
 * Checks, stores and serves a JSON configuration whose values may differ by cohort. SaveConfig
 * lets text into the settings table only after CheckConfig accepts it, LoadConfig reads it back,
 * and ConfigFor reduces it to the flat object for one device. ConfigFor relies on the shape
 * CheckConfig enforces and does not check it again. A device's cohort is not stored but worked out
 * from its id on each call, so changing the cohort list can move devices.
 */
#include "server/RemoteConfig.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/io/Json.h"

namespace quellora_server {

using nlohmann::json;

namespace {

// The name the cohort travels under beside the values.
constexpr const char* kCohortKey = "cohort";

std::string cohortOf(const json& doc, const std::string& deviceId) {
    const auto it = doc.find("cohorts");
    if (it == doc.end()) return "";
    // Cohorts take consecutive ranges of buckets in list order. With 20, 30 and 50 percent,
    // buckets 0 to 19 fall in the first, 20 to 49 in the second and 50 to 99 in the third;
    // reordering the list therefore moves devices.
    int bucket = DeviceBucket(deviceId), upTo = 0;
    for (const auto& c : *it) {
        upTo += c["percent"].get<int>();
        if (bucket < upTo) return c["name"].get<std::string>();
    }
    return "";
}

}  // namespace

int DeviceBucket(const std::string& deviceId) {
    // FNV-1a: fixed by its definition, unlike std::hash.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : deviceId) {
        h ^= c;
        // The product wraps modulo 2^64, as the hash is defined. An empty id skips the loop and
        // lands in bucket 37, the last two digits of the starting value.
        h *= 1099511628211ull;
    }
    return static_cast<int>(h % 100);
}

// Returns the first reason to refuse the text, or the empty text when it is good. Both keys are
// optional, so "{}" passes.
std::string CheckConfig(const std::string& text) {
    if (engine::JsonNestsDeeperThan(text, engine::kMaxJsonDepth))
        return "the config nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return "the config is not a JSON object";
    for (const auto& [key, v] : doc.items())
        if (key != "cohorts" && key != "values") return "unknown key \"" + key + "\" (only \"cohorts\" and \"values\")";
    std::set<std::string> cohorts;
    if (doc.contains("cohorts")) {
        const auto& list = doc["cohorts"];
        if (!list.is_array() || list.empty()) return "\"cohorts\" must be a non-empty list";
        int total = 0;
        for (const auto& c : list) {
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty())
                return "every cohort needs a \"name\"";
            const std::string name = c["name"].get<std::string>();
            if (!c.contains("percent") || !c["percent"].is_number_integer() || c["percent"].get<int>() < 1 ||
                c["percent"].get<int>() > 100)
                return "cohort \"" + name + "\" needs a \"percent\" from 1 to 100";
            if (!cohorts.insert(name).second) return "cohort \"" + name + "\" is named twice";
            total += c["percent"].get<int>();
        }
        // A total of exactly 100 gives each bucket from 0 to 99 one cohort in cohortOf.
        if (total != 100) return "the cohorts' percentages add up to " + std::to_string(total) + ", not 100";
    }
    if (!doc.contains("values")) return "";
    if (!doc["values"].is_object()) return "\"values\" must be an object";
    for (const auto& [key, value] : doc["values"].items()) {
        // ConfigFor writes the cohort's name under this key last and would overwrite the value.
        if (key == kCohortKey) return "\"cohort\" is the name the cohort is sent under; pick another key";
        if (value.is_string()) continue;
        if (!value.is_object()) return "\"" + key + "\" must be a text or an object of cohort to text";
        if (cohorts.empty()) return "\"" + key + "\" is split, but no cohorts are set";
        for (const auto& [cohort, v] : value.items()) {
            // This check and the loop below it make the keys of a split value match the cohort
            // names exactly. ConfigFor indexes a const object with the device's cohort, which is
            // undefined behaviour in nlohmann::json when the key is absent.
            if (!cohorts.count(cohort)) return "\"" + key + "\" names cohort \"" + cohort + "\", which is not set";
            if (!v.is_string()) return "\"" + key + "\" for cohort \"" + cohort + "\" must be a text";
        }
        for (const auto& cohort : cohorts)
            if (!value.contains(cohort)) return "\"" + key + "\" has no value for cohort \"" + cohort + "\"";
    }
    return "";
}

std::string ConfigFor(const std::string& text, const std::string& deviceId) {
    const json doc = json::parse(text, nullptr, false);
    json out = json::object();
    if (!doc.is_object()) return out.dump();
    const std::string cohort = cohortOf(doc, deviceId);
    // A plain text goes to all devices alike. For a device in cohort "b", {"speed": {"a": "1",
    // "b": "2"}} becomes "speed": "2".
    if (doc.contains("values"))
        for (const auto& [key, value] : doc["values"].items()) out[key] = value.is_string() ? value : value[cohort];
    if (doc.contains("cohorts")) out[kCohortKey] = cohort;
    return out.dump();
}

std::string LoadConfig(Database& db) {
    const auto rows =
        db.With([](Connection& c) { return c.Query("SELECT value FROM settings WHERE key = 'remote_config'"); });
    // Before the first save there is no row, and "{}" stands for a config that sets nothing.
    return rows.empty() ? "{}" : rows[0][0];
}

std::string SaveConfig(Database& db, const std::string& doc) {
    if (std::string why = CheckConfig(doc); !why.empty()) return why;
    // CheckConfig has already parsed this text, so the throwing form of parse is not expected to
    // fail here. What gets stored is the compact dump, not the caller's spacing.
    const std::string stored = json::parse(doc).dump();
    db.With([&](Connection& c) {
        // The config lives in a single row, which a later save replaces whole.
        c.Execute(
            "INSERT INTO settings (key, value) VALUES ('remote_config', ?) ON CONFLICT (key) DO UPDATE SET value = "
            "excluded.value",
            {stored});
    });
    return "";
}

}  // namespace quellora_server
