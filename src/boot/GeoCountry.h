#pragma once
// Asks an IP-geolocation service once where the device is. Until an answer
// comes, and when the request fails, the country code is "US".
#include <cstddef>
#include <string>

#include "boot/GeoData.h"
#include "engine/time/Routine.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

class GeoCountry : public CustomUtils::SingletonBehavior<GeoCountry> {
public:
    // The endpoint, from the settings; empty: the lookup stays offline.
    std::string url;
    GeoData geoData;
    // An answer is one small record; a larger one is refused.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    void Awake() override;
    void Start() override;

    engine::Routine getGeoCountry();
};

}  // namespace Quellora
