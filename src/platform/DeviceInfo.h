#pragma once
// The device's identity.
#include <string>

namespace platform {

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // Made once and kept for the life of the installation.
    virtual std::string UniqueIdentifier() = 0;
    virtual std::string Model() = 0;
};

}  // namespace platform
