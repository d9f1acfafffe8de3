#pragma once
// Event batches posted by the game: checked whole, then stored once by event id.
#include <optional>
#include <string>
#include <vector>

#include "server/Database.h"

namespace quellora_server {

struct Event {
    std::string id;
    std::string deviceId;
    std::string sessionId;
    std::string name;
    long long timeMs = 0;
    std::string tablesVersion;
    std::string cohort;
    std::string params;  // a JSON object, as text
};

struct BatchLimits {
    size_t maxEvents = 1000;
};

struct ParsedBatch {
    std::vector<Event> events;
    std::string error;  // empty when the batch is good; then every event is
};

// {"events": [{"id", "device_id", "session_id", "time", "name", "tables_version", "cohort", "params"}]}.
// One bad event refuses the batch, so nothing of it is half-stored.
ParsedBatch ParseBatch(const std::string& body, const BatchLimits& limits = {});

// The batch as the game sends it; the inverse of ParseBatch.
std::string BatchJson(const std::vector<Event>& events);

struct StoreResult {
    long long stored = 0;
    long long duplicates = 0;
};

// In one transaction; events already stored (by id) are left as they are.
StoreResult StoreEvents(Database& db, const std::vector<Event>& events, long long receivedMs);

// The events as rows of the events table, `kEventColumns` values each.
inline constexpr size_t kEventColumns = 9;
std::vector<std::string> EventRows(const std::vector<Event>& events, long long receivedMs);
// The row insert both stores share; `c` must be inside a transaction for SQLite to be quick.
long long InsertEvents(Connection& c, const std::vector<std::string>& rows);

long long NowMs();

}  // namespace quellora_server
