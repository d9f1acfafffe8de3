#pragma once
// The game's events for its own service: each gets an id, the device and session,
// the time, the tables' version and the cohort, and goes through the outbox.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/EventOutbox.h"
#include "platform/Parameters.h"

namespace platform {

struct ServiceEventContext {
    std::string deviceId;
    std::string sessionId;  // a fresh one each run
    // Asked at each event: both may become known only after start-up.
    std::function<std::string()> tablesVersion;
    std::function<std::string()> cohort;
    std::function<long long()> nowMs;  // milliseconds since 1970 (UTC)
};

class ServiceAnalytics {
public:
    ServiceAnalytics(EventOutboxOptions options, EventOutbox::Send send, ServiceEventContext context);

    void Log(const std::string& name, const std::optional<ParameterMap>& params);
    EventOutbox& outbox() { return *outbox_; }

    // The event as it is sent (one JSON object), for the outbox and the tests.
    static std::string EventJson(const std::string& id, const ServiceEventContext& context, long long timeMs,
                                 const std::string& name, const std::optional<ParameterMap>& params);

private:
    ServiceEventContext context_;
    std::unique_ptr<EventOutbox> outbox_;
};

}  // namespace platform
