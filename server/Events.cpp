/*
 * Turns posted JSON text into checked Event records and writes them to the events table.
 * ParseBatch stops at the first fault it meets. StoreEvents has EventRows flatten the events into
 * one run of text values, then hands that run to InsertEvents inside a transaction. The value
 * order in EventRows, the column list in InsertEvents and kEventColumns must agree, since only its
 * position ties a value to its column.
 */
#include "server/Events.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace quellora_server {

namespace {

using nlohmann::json;

constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxTextLength = 128;
constexpr size_t kMaxParamsBytes = 4096;

// Refuses bytes below 0x20 and 0x7f; bytes from 0x80 up pass, so UTF-8 text is accepted.
bool printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// The reason an event is refused, or the empty text.
std::string readEvent(const json& e, Event& out) {
    if (!e.is_object()) return "is not an object";
    // Copies one text field into `field` and returns the reason it is refused, or the empty text.
    // A missing or null optional field is no fault and leaves `field` as it was, which for a fresh
    // Event is empty.
    auto text = [&](const char* key, std::string& field, size_t most, bool required) -> std::string {
        const auto it = e.find(key);
        if (it == e.end() || it->is_null()) return required ? std::string("has no \"") + key + "\"" : "";
        if (!it->is_string()) return std::string("\"") + key + "\" is not text";
        field = it->get<std::string>();
        if (required && field.empty()) return std::string("\"") + key + "\" is empty";
        if (field.size() > most)
            return std::string("\"") + key + "\" is longer than " + std::to_string(most) + " bytes";
        if (!printable(field)) return std::string("\"") + key + "\" holds control characters";
        return "";
    };
    // The braced list runs all six checks before the loop starts; the loop then reports the first
    // failure in list order, so a bad "id" is named ahead of a bad "cohort".
    for (const auto& why :
         {text("id", out.id, kMaxIdLength, true), text("device_id", out.deviceId, kMaxTextLength, true),
          text("session_id", out.sessionId, kMaxTextLength, true), text("name", out.name, kMaxIdLength, true),
          text("tables_version", out.tablesVersion, kMaxIdLength, false),
          text("cohort", out.cohort, kMaxIdLength, false)})
        if (!why.empty()) return why;
    const auto time = e.find("time");
    // A number written as 12.0 parses as floating point and is refused, as is a negative one.
    if (time == e.end() || !time->is_number_integer() || time->get<long long>() < 0)
        return "\"time\" is not a whole number of milliseconds";
    out.timeMs = time->get<long long>();
    const auto params = e.find("params");
    if (params == e.end() || params->is_null()) {
        out.params = "{}";
    } else {
        if (!params->is_object()) return "\"params\" is not an object";
        // The limit applies to the text as dumped here, without the sender's spacing, because this
        // is the text that gets stored.
        out.params = params->dump();
        if (out.params.size() > kMaxParamsBytes)
            return "\"params\" is longer than " + std::to_string(kMaxParamsBytes) + " bytes";
    }
    return "";
}

}  // namespace

ParsedBatch ParseBatch(const std::string& body, const BatchLimits& limits) {
    ParsedBatch batch;
    // Bounded nesting: a device's params 100,000 deep overflowed the stack when dumped.
    if (engine::JsonNestsDeeperThan(body, engine::kMaxJsonDepth))
        return {{}, "the body nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels"};
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into an error message.
    const json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded()) return {{}, "the body is not JSON"};
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        return {{}, "the body has no \"events\" list"};
    const auto& list = doc["events"];
    if (list.size() > limits.maxEvents)
        return {{}, "more than " + std::to_string(limits.maxEvents) + " events in one batch"};
    batch.events.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Event e;
        // Returning a new ParsedBatch drops the events already read, so `error` and `events` are
        // not both filled. The index counts from 0: a fault in the second event reads "event 1
        // ...".
        if (const std::string why = readEvent(list[i], e); !why.empty())
            return {{}, "event " + std::to_string(i) + " " + why};
        batch.events.push_back(std::move(e));
    }
    return batch;
}

std::string BatchJson(const std::vector<Event>& events) {
    json list = json::array();
    for (const auto& e : events)
        list.push_back({{"id", e.id},
                        {"device_id", e.deviceId},
                        {"session_id", e.sessionId},
                        {"time", e.timeMs},
                        {"name", e.name},
                        {"tables_version", e.tablesVersion},
                        {"cohort", e.cohort},
                        {"params", json::parse(e.params.empty() ? "{}" : e.params, nullptr, false)}});
    return json{{"events", list}}.dump();
}

std::vector<std::string> EventRows(const std::vector<Event>& events, long long receivedMs) {
    const std::string received = std::to_string(receivedMs);
    std::vector<std::string> values;
    values.reserve(events.size() * kEventColumns);
    for (const auto& e : events) {
        // These four values, the time, the next three and the receipt time make the nine of one
        // row, in the column order of InsertEvents.
        for (auto* v : {&e.id, &e.deviceId, &e.sessionId, &e.name}) values.push_back(*v);
        values.push_back(std::to_string(e.timeMs));
        for (auto* v : {&e.tablesVersion, &e.cohort, &e.params}) values.push_back(*v);
        values.push_back(received);
    }
    return values;
}

long long InsertEvents(Connection& c, const std::vector<std::string>& rows) {
    const size_t n = rows.size() / kEventColumns;
    // With no rows the PostgreSQL statement would end in a bare VALUES, which is not valid SQL.
    if (n == 0) return 0;
    const std::string head =
        "INSERT INTO events (event_id, device_id, session_id, name, time_ms, tables_version, cohort, params, "
        "received_ms) VALUES ";
    // A skipped row does not count as changed, which lets StoreEvents work out the duplicates from
    // the returned number.
    const std::string tail = " ON CONFLICT (event_id) DO NOTHING";
    // SQLite: one prepared row statement stepped per event inside the transaction, its quickest way.
    if (!c.IsPostgres()) return c.ExecuteEach(head + "(?, ?, ?, ?, ?, ?, ?, ?, ?)" + tail, kEventColumns, rows);
    // PostgreSQL: the whole batch in one statement, one round trip to the server.
    std::string sql = head;
    // Two events give "(?,?,?,?,?,?,?,?,?),(?,?,?,?,?,?,?,?,?)" and 18 parameters. A full batch at
    // the default limit of 1000 events needs 9000, within the 65535 that one PostgreSQL statement
    // can take.
    for (size_t i = 0; i < n; ++i) sql += i ? ",(?,?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?,?)";
    return c.Execute(sql + tail, rows);
}

StoreResult StoreEvents(Database& db, const std::vector<Event>& events, long long receivedMs) {
    // Everything but the writing is done before the store is taken: SQLite has one writer.
    const auto rows = EventRows(events, receivedMs);
    const long long stored = db.Transaction([&](Connection& c) { return InsertEvents(c, rows); });
    // Ten events of which three ids are already stored give 7 and 3. An id repeated inside the
    // batch counts as a duplicate too.
    return {stored, static_cast<long long>(events.size()) - stored};
}

long long NowMs() {
    using namespace std::chrono;
    // Wall-clock time since the Unix epoch; it can step backwards when the system clock is set.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quellora_server
