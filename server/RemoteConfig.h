#pragma once
// Remote-config values set by the operator, some split between cohorts of devices.
//
// The document:
//   {"cohorts": [{"name": "control", "percent": 50}, {"name": "vn_music", "percent": 50}],
//    "values": {"background_music": {"control": "default", "vn_music": "corona_vn"}}}
// A value is a text (every device gets it) or an object with a text for every cohort.
// A device's cohort comes from a stable hash of its id, so it keeps it from start to start.
#include <string>

#include "server/Database.h"

namespace quellora_server {

// The empty text when `doc` is good, else the reason it is refused.
std::string CheckConfig(const std::string& doc);

// 0..99, the same for a device id on every machine and in every version.
int DeviceBucket(const std::string& deviceId);

// The JSON object of key to value the game reads, with "cohort" when cohorts are set.
std::string ConfigFor(const std::string& doc, const std::string& deviceId);

// The stored document ("{}" when none was set).
std::string LoadConfig(Database& db);
// Checked first; the reason on refusal, else the empty text.
std::string SaveConfig(Database& db, const std::string& doc);

}  // namespace quellora_server
