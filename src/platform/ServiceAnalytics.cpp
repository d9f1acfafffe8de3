/*
 * Turns each logged event into one JSON object and appends it to the outbox this class owns. Log
 * draws the id and the time, EventJson asks the context's callbacks for the tables' version and
 * the cohort, and the finished text goes to the outbox, so an event keeps the values that held
 * when it was logged.
 */
#include "platform/ServiceAnalytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/RandomHex.h"

namespace platform {

ServiceAnalytics::ServiceAnalytics(EventOutboxOptions options, EventOutbox::Send send, ServiceEventContext context)
    : context_(std::move(context)), outbox_(std::make_unique<EventOutbox>(std::move(options), std::move(send))) {
    // A caller may bring its own clock. Filling the gap here lets Log call nowMs without a check.
    if (!context_.nowMs)
        context_.nowMs = [] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        };
}

std::string ServiceAnalytics::EventJson(const std::string& id, const ServiceEventContext& context, long long timeMs,
                                        const std::string& name, const std::optional<ParameterMap>& params) {
    // Starts as an object, so an event without parameters carries {} and not null.
    nlohmann::json p = nlohmann::json::object();
    if (params)
        for (const auto& [key, value] : *params) p[key] = ToJson(value);
    // A callback that is not set gives an empty string. Invalid UTF-8 is replaced, as dump would
    // otherwise throw on it.
    return nlohmann::json{{"id", id},
                          {"device_id", context.deviceId},
                          {"session_id", context.sessionId},
                          {"time", timeMs},
                          {"name", name},
                          {"tables_version", context.tablesVersion ? context.tablesVersion() : ""},
                          {"cohort", context.cohort ? context.cohort() : ""},
                          {"params", p}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ServiceAnalytics::Log(const std::string& name, const std::optional<ParameterMap>& params) {
    // 128 random bits: ids from a million devices never meet.
    outbox_->Append(EventJson(RandomHex(32), context_, context_.nowMs(), name, params));
}

}  // namespace platform
