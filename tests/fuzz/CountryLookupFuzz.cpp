// The IP-geolocation service's answer.
#include "FuzzSupport.h"
#include "boot/GeoData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    // A refused answer tests false and its fields are left alone, so refusal is as good an outcome
    // as acceptance.
    if (auto geo = Quellora::GeoData::FromJson(fuzz_support::Text(data, size)))
        (void)(geo->countryCode.size() + geo->city.size() + static_cast<size_t>(geo->lat + geo->lon));
    return 0;
}
