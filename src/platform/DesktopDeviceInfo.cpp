/*
 * Identifies the machine by an identifier kept in a file and by a readable model name.
 * UniqueIdentifier answers from memory, then from the file, and only then makes and writes a new
 * one; Model asks the firmware's file first and uname second.
 */
#include "platform/DesktopDeviceInfo.h"

#include <sys/utsname.h>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/RandomHex.h"

namespace platform {

DesktopDeviceInfo::DesktopDeviceInfo(std::string dataFolder, std::string productNameFile)
    : dataFolder_(std::move(dataFolder)), productNameFile_(std::move(productNameFile)) {}

std::string DesktopDeviceInfo::UniqueIdentifier() {
    if (!id_.empty()) return id_;
    const std::string path = engine::Files::Combine(dataFolder_, kFileName);
    if (auto kept = engine::Files::ReadAllText(path)) {
        std::string id = *kept;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        // Anything but exactly 32 lowercase hex digits, such as an empty or cut-off file, is
        // replaced by a new identifier.
        if (id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos) return id_ = id;
        engine::Log::Error("DeviceInfo: the kept identifier is unreadable; a new one is made");
    }
    id_ = RandomHex(32);
    engine::Files::WriteAllText(path, id_ + "\n");
    return id_;
}

std::string DesktopDeviceInfo::Model() {
    if (auto text = engine::Files::ReadAllText(productNameFile_)) {
        std::string model = *text;
        while (!model.empty() && (model.back() == '\n' || model.back() == ' ')) model.pop_back();
        // Firmware that names nothing says so in words.
        if (!model.empty() && model != "To Be Filled By O.E.M." && model != "System Product Name") return model;
    }
    utsname u{};
    // Gives the system and the machine type, for example "Linux x86_64".
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
    return "unknown";
}

}  // namespace platform
