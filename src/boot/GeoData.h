#pragma once
// Where the device is, as the IP-geolocation service answers; field names are the answer's keys.
#include <cstdint>
#include <optional>
#include <string>

namespace Quellora {

struct GeoData {
    std::string status;
    std::string country;
    std::string countryCode;
    std::string regionName;
    std::string city;
    std::string zip;
    int64_t lat = 0;
    int64_t lon = 0;

    // A JSON object's known keys; others are ignored and missing ones stay empty.
    // None when the text is no JSON object.
    static std::optional<GeoData> FromJson(const std::string& text);
};

}  // namespace Quellora
