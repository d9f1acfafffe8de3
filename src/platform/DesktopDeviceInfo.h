#pragma once
#include <string>

#include "platform/DeviceInfo.h"

namespace platform {

// A unique identifier made once and kept in "device_id" in the data folder; the
// model from the machine's firmware name, else the operating system's.
class DesktopDeviceInfo : public DeviceInfo {
public:
    explicit DesktopDeviceInfo(std::string dataFolder,
                               std::string productNameFile = "/sys/devices/virtual/dmi/id/product_name");
    std::string UniqueIdentifier() override;
    std::string Model() override;

    static constexpr const char* kFileName = "device_id";

private:
    std::string dataFolder_, productNameFile_, id_;
};

}  // namespace platform
