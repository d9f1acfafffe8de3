/*
 * Turns the lookup's JSON text into a record, one key at a time. A key that is absent or of the
 * wrong type leaves its field at the default; only text that is no object fails as a whole.
 */
#include "boot/GeoData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace Quellora {

std::optional<GeoData> GeoData::FromJson(const std::string& text) {
    const nlohmann::json doc = engine::ParseJson(text, "the country-lookup answer");
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    GeoData out;
    auto text_ = [&](const char* key, std::string& field) {
        // A number is not converted: a zip sent as 12345 without quotes stays empty.
        if (auto it = doc.find(key); it != doc.end() && it->is_string()) field = it->get<std::string>();
    };
    // Coordinates come with fractions; the nearest whole degree is kept.
    auto whole = [&](const char* key, int64_t& field) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_number()) return;
        const double v = it->get<double>();
        // The bound keeps the rounded value well inside int64_t. Halves round away from zero: 37.4
        // gives 37, -122.5 gives -123.
        if (std::isfinite(v) && std::fabs(v) < 1e15) field = std::llround(v);
    };
    text_("status", out.status);
    text_("country", out.country);
    text_("countryCode", out.countryCode);
    text_("regionName", out.regionName);
    text_("city", out.city);
    text_("zip", out.zip);
    whole("lat", out.lat);
    whole("lon", out.lon);
    return out;
}

}  // namespace Quellora
