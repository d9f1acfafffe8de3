/*
 * Gathers files, subject and text into a pending share, which Share() moves to a list the test can
 * read; the device info answers with whatever its fields hold.
 */
#pragma once
// The share sheet and device info for tests.
#include <string>
#include <vector>

#include "platform/DeviceInfo.h"
#include "platform/ShareSheet.h"

namespace platform {

class ScriptedShareSheet : public ShareSheet {
public:
    struct Shared {
        std::vector<std::string> files;
        std::string subject, text;
    };
    std::vector<Shared> shared;
    // What Share() returns; the share is recorded either way.
    bool succeed = true;

    void AddFile(const std::string& path, const std::string&) override { next_.files.push_back(path); }
    void SetSubject(const std::string& subject) override { next_.subject = subject; }
    void SetText(const std::string& text) override { next_.text = text; }
    bool Share() override {
        shared.push_back(std::move(next_));
        // A moved-from value has unspecified contents, so it is reset to keep this share's files
        // and texts out of the next one.
        next_ = {};
        return succeed;
    }

private:
    Shared next_;
};

class ScriptedDeviceInfo : public DeviceInfo {
public:
    std::string id = "0123456789abcdef0123456789abcdef";
    std::string model = "Scripted Phone";
    std::string UniqueIdentifier() override { return id; }
    std::string Model() override { return model; }
};

}  // namespace platform
