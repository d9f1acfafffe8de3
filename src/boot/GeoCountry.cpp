/*
 * Looks up the device's location with one HTTP request per start. Start sets the fallback record
 * and launches a routine that waits, frame by frame, for the client's callback to fill a shared
 * answer. The record is replaced only once the answer parses, so a failed request leaves the
 * fallback standing.
 */
#include "boot/GeoCountry.h"

#include <memory>
#include <optional>

#include "data/Settings.h"
#include "engine/io/LogEscape.h"
#include "engine/web/HttpClient.h"
#include "services/ServiceKits.h"

namespace Quellora {

void GeoCountry::Awake() { url = Settings::Current().geolocationUrl(); }

void GeoCountry::Start() {
    geoData = GeoData{};
    geoData.countryCode = "US";
    StartRoutine(getGeoCountry());
}

engine::Routine GeoCountry::getGeoCountry() {
    std::shared_ptr<engine::HttpClient> http = ServiceKits::Current().http;
    if (url.empty() || !http) co_return;
    // Filled on the main thread by the client; the routine looks at it each frame.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    // The callback shares ownership of the answer, so its target stays valid even if the routine
    // is dropped before the response arrives.
    http->Get(
        url, [answer](const engine::HttpResponse& r) { *answer = r; }, kMaxAnswerBytes);
    while (!answer->has_value()) co_await engine::NextFrame{};
    const engine::HttpResponse& r = **answer;
    if (!r.ok()) {
        engine::Log::Error("GeoCountry: " + (!r.error.empty() ? engine::EscapeForLog(r.error)
                                                              : "HTTP status " + std::to_string(r.status)));
        co_return;
    }
    if (auto parsed = GeoData::FromJson(r.body)) {
        geoData = *parsed;
    } else {
        engine::Log::Error("GeoCountry: the answer is no JSON object");
    }
}

}  // namespace Quellora
